#include "checker/report.h"

#include <array>
#include <cstring>

#include "checker/concat.h"
#include "checker/json_writer.h"
#include "checker/visible_text.h"

namespace corvane {

namespace {

constexpr std::size_t kShort = 1024;

// Whether a field goes as it is between its quotes, in one piece of the block: printable, and
// short enough for one.
bool GoesAsItIs(std::string_view field, FieldMarks marks) {
  return IsPrintable(marks) && field.size() <= kShort;
}

char* Append(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// A field that goes as it is, between its quotes.
char* AppendQuoted(char* at, std::string_view field) {
  *at++ = '"';
  at = Append(at, field);
  *at++ = '"';
  return at;
}

// Text of the list, quoted, as the Shell keeps it and through the visible rule: a plain field goes
// as it is.
void Quote(BlockWriter& out, std::string_view field, FieldMarks marks) {
  if (GoesAsItIs(field, marks)) {
    out.Advance(AppendQuoted(out.Room(field.size() + 2), field));
    return;
  }
  out.Put('"');
  out.PutVisible(field, Escape::kNone, /*up_to_nul=*/true);
  out.Put('"');
}

// Calls `write` with each of `items`. A category's items are spread over the list's text, which
// lies in the order of the lines, so the text of one a few items on is fetched while this one is
// written: a large list's writing then does not wait on memory at each item.
template <typename Write>
void ForEachItem(const std::vector<RecordedItem>& items, Write&& write) {
  constexpr std::size_t kAhead = 4;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i + kAhead < items.size()) {
      const RecordedItem& later = items[i + kAhead];
      __builtin_prefetch(later.text);
      __builtin_prefetch(later.text + later.path_size + later.arguments_size);
    }
    write(items[i]);
  }
}

// "1 error", "2 warnings".
void CountOf(BlockWriter& out, std::size_t count, std::string_view what) {
  out.PutNumber(count);
  out.Put(' ');
  out.Put(what);
  if (count != 1) out.Put('s');
}

// ---- text ----

// What the text form says of a link, around its quoted fields.
constexpr std::string_view kLinkWord = "link ";
constexpr std::string_view kRunsWord = " runs ";
constexpr std::string_view kWithWord = " with ";

// An entry's line begins with its indent and its line number; the room it takes.
constexpr std::size_t kLineStartRoom = kMostDigits + 4;
char* AppendLineStart(char* at, LineNumber line) {
  return Append(PutDecimal(line, Append(at, "  ")), ": ");
}

// Up to what follows its fields: the entry's line, what it is and its fields, quoted.
void WriteEntryText(const RecordedItem& item, BlockWriter& out) {
  out.Advance(AppendLineStart(out.Room(kLineStartRoom), item.line));
  if (item.separator) {
    out.Put("separator");
  } else {
    out.Put(kLinkWord);
    Quote(out, item.title(), item.title_marks);
    out.Put(kRunsWord);
    Quote(out, item.path(), item.path_marks);
    out.Put(kWithWord);
    Quote(out, item.arguments(), item.arguments_marks);
  }
}

void WriteItemText(const RecordedItem& item, BlockWriter& out) {
  if (!item.separator && GoesAsItIs(item.title(), item.title_marks) &&
      GoesAsItIs(item.path(), item.path_marks) &&
      GoesAsItIs(item.arguments(), item.arguments_marks)) {
    // A link of plain fields, as nearly all are, written at once up to what follows its fields.
    char* at = AppendLineStart(out.Room(kLineStartRoom + 3 * (kShort + 8)), item.line);
    at = AppendQuoted(Append(at, kLinkWord), item.title());
    at = AppendQuoted(Append(at, kRunsWord), item.path());
    at = AppendQuoted(Append(at, kWithWord), item.arguments());
    out.Advance(at);
  } else {
    WriteEntryText(item, out);
  }
  if (item.shown != Shown::kYes) {
    out.Put(" (");
    out.Put(WhyNotShown(item.shown));
    out.Put(')');
  }
  out.Put('\n');
}

// Bold red, yellow and cyan, as compilers colour their diagnostics.
constexpr std::array<std::string_view, 3> kColours = {"\x1b[1;36m", "\x1b[1;33m", "\x1b[1;31m"};
constexpr std::string_view kColourOff = "\x1b[0m";

void WriteText(const Report& report, bool colour, BlockWriter& out) {
  out.Put(report.file);
  out.Put(": the list as corvane will commit it\n");
  for (const RecordedCategory& category : report.list.categories) {
    out.Put("category ");
    Quote(out, category.name, category.name_marks);
    out.Put('\n');
    ForEachItem(category.items, [&out](const RecordedItem& item) { WriteItemText(item, out); });
  }
  if (!report.list.tasks.empty()) {
    out.Put("tasks\n");
    ForEachItem(report.list.tasks, [&out](const RecordedItem& item) { WriteItemText(item, out); });
  }
  if (report.list.categories.empty() && report.list.tasks.empty()) out.Put("(empty)\n");
  std::array<std::size_t, 3> counts{};
  report.findings.ForEach([&](const Problem& problem) {
    const auto severity = static_cast<std::size_t>(problem.rule->severity);
    ++counts[severity];
    out.Put(report.file);
    out.Put(':');
    if (problem.line != 0) {
      out.PutNumber(problem.line);
      out.Put(':');
    }
    if (problem.column != 0) {
      out.PutNumber(problem.column);
      out.Put(':');
    }
    out.Put(' ');
    if (colour) out.Put(kColours[severity]);
    out.Put(SeverityName(problem.rule->severity));
    if (colour) out.Put(kColourOff);
    out.Put(": ");
    problem.Say(out, Escape::kNone);
    out.Put(" [");
    out.Put(problem.rule->id);
    out.Put("]\n");
  });
  CountOf(out, counts[2], "error");
  out.Put(", ");
  CountOf(out, counts[1], "warning");
  out.Put(", ");
  CountOf(out, counts[0], "note");
  out.Put('\n');
}

// ---- json ----

// The members of a link's JSON and of a separator's.
constexpr JsonObjectFrame::Member kLinkMembers[] = {
    {"path", true}, {"arguments", true}, {"title", true}, {"line"}, {"shown"}};
constexpr JsonObjectFrame::Member kSeparatorMembers[] = {{"separator"}, {"line"}, {"shown"}};

// The fixed text of a link's JSON and of a separator's, for the depth of their array, made again
// only for another depth.
struct ItemJsonFrames {
  JsonObjectFrame link;
  JsonObjectFrame separator;

  void For(const JsonWriter& json) {
    if (link.indent() != json.ElementIndent()) {
      link = json.ElementFrame(kLinkMembers);
      separator = json.ElementFrame(kSeparatorMembers);
    }
  }
  bool fit() const { return link.fits() && separator.fits(); }
};

// The room an entry's JSON takes besides its fields: its pieces, the line's number and "false".
constexpr std::size_t kItemJsonRoom = 6 * JsonObjectFrame::kPieceRoom + kMostDigits + 5;

// A separator, or a link whose fields are printable and short, as nearly all are, written at once.
void WritePlainItemJson(JsonWriter& json, const ItemJsonFrames& frames, const RecordedItem& item) {
  const std::size_t fields = item.path_size + item.arguments_size + item.title_size;
  char* at = json.ElementAt(json.out().Room(kItemJsonRoom + 2 * fields + kJsonPrintableSlack));
  const JsonObjectFrame& frame = item.separator ? frames.separator : frames.link;
  std::size_t piece = 0;
  if (item.separator) {
    at = Append(frame.Put(piece++, at), "true");
  } else {
    const std::size_t sizes[] = {item.path_size, item.arguments_size, item.title_size};
    at = PutJsonPrintableFields(item.text, sizes, std::size(sizes), frame.pieces(0), frame.sizes(0),
                                at);
    piece = std::size(sizes);
  }
  at = PutDecimal(item.line, frame.Put(piece++, at));
  at = Append(frame.Put(piece++, at), item.shown == Shown::kYes ? "true" : "false");
  json.out().Advance(frame.Put(piece, at));
}

void WriteItemJson(JsonWriter& json, const ItemJsonFrames& frames, const RecordedItem& item) {
  // Printable fields short enough together for one piece of the block.
  const bool plain = IsPrintable(item.path_marks | item.arguments_marks | item.title_marks) &&
                     item.path_size + item.arguments_size + item.title_size <= 3 * kShort;
  if (frames.fit() && (item.separator || plain)) {
    WritePlainItemJson(json, frames, item);
    return;
  }
  json.BeginObject();
  if (item.separator) {
    json.Key("separator");
    json.Bool(true);
  } else {
    json.ExactMember("path", ShellText(item.path(), item.path_marks));
    json.ExactMember("arguments", ShellText(item.arguments(), item.arguments_marks));
    json.ExactMember("title", ShellText(item.title(), item.title_marks));
  }
  json.Member("line", item.line);
  json.Key("shown");
  json.Bool(item.shown == Shown::kYes);
  json.EndObject();
}

// A problem's line or column, null where it has none.
char* AppendNumberOrNull(char* at, std::size_t value) {
  return value != 0 ? PutDecimal(value, at) : Append(at, "null");
}

constexpr JsonObjectFrame::Member kProblemMembers[] = {
    {"rule", true}, {"severity", true}, {"line"}, {"column"}, {"message", true}};

// A problem as copies of its array's frame (kProblemMembers) around its values; the array is at a
// depth where the frame fits. The rule's id and the severity's name are the checker's own words,
// which need no escape.
void WriteProblemJson(JsonWriter& json, const JsonObjectFrame& frame, const Problem& problem) {
  const std::string_view rule = problem.rule->id;
  const std::string_view severity = SeverityName(problem.rule->severity);
  BlockWriter& out = json.out();
  char* at = json.ElementAt(
      out.Room(5 * JsonObjectFrame::kPieceRoom + rule.size() + severity.size() + 2 * kMostDigits));
  at = Append(frame.Put(0, at), rule);
  at = Append(frame.Put(1, at), severity);
  at = AppendNumberOrNull(frame.Put(2, at), problem.line);
  at = AppendNumberOrNull(frame.Put(3, at), problem.column);
  out.Advance(frame.Put(4, at));
  problem.Say(out, Escape::kJson);
  out.Advance(frame.Put(5, out.Room(JsonObjectFrame::kPieceRoom)));
}

void WriteJsonFile(const Report& report, JsonWriter& json) {
  json.BeginObject();
  json.ExactMember("file", report.name);
  json.Key("appid");
  if (report.options.has_app_id) {
    json.ExactString(std::wstring_view(report.options.app_id));
  } else {
    json.Null();
  }
  json.Member("slots", report.options.slots);
  json.BeginObject("list");
  json.BeginArray("categories");
  ItemJsonFrames frames;
  const auto write_item = [&json, &frames](const RecordedItem& item) {
    WriteItemJson(json, frames, item);
  };
  for (const RecordedCategory& category : report.list.categories) {
    json.BeginObject();
    json.ExactMember("name", ShellText(category.name, category.name_marks));
    json.BeginArray("items");
    frames.For(json);
    ForEachItem(category.items, write_item);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("tasks");
  frames.For(json);
  ForEachItem(report.list.tasks, write_item);
  json.EndArray();
  json.EndObject();
  json.BeginArray("problems");
  const JsonObjectFrame problem_frame = json.ElementFrame(kProblemMembers);
  report.findings.ForEach([&json, &problem_frame](const Problem& problem) {
    WriteProblemJson(json, problem_frame, problem);
  });
  json.EndArray();
  json.EndObject();
}

// ---- github ----

constexpr std::array<std::string_view, 3> kGithubCommands = {"notice", "warning", "error"};

void WriteGithub(const Report& report, std::array<std::size_t, 3>& written,
                 std::array<std::size_t, 3>& left_out, BlockWriter& out) {
  report.findings.ForEach([&](const Problem& problem) {
    const auto kind = static_cast<std::size_t>(problem.rule->severity);
    if (written[kind] == kGithubAnnotationsPerKind) {
      ++left_out[kind];
      return;
    }
    ++written[kind];
    out.Put("::");
    out.Put(kGithubCommands[kind]);
    out.Put(" file=");
    out.Put(report.file, Escape::kGithubProperty);
    if (problem.line != 0) {
      out.Put(",line=");
      out.PutNumber(problem.line);
    }
    if (problem.column != 0) {
      out.Put(",col=");
      out.PutNumber(problem.column);
    }
    out.Put(",title=");
    out.Put(problem.rule->id, Escape::kGithubProperty);
    out.Put("::");
    problem.Say(out, Escape::kGithubMessage);
    out.Put('\n');
  });
}

void WriteGithubSummary(const std::array<std::size_t, 3>& written,
                        const std::array<std::size_t, 3>& left_out, std::string_view file,
                        BlockWriter& out) {
  const std::size_t total = left_out[0] + left_out[1] + left_out[2];
  if (total == 0) return;
  const Piece pieces[] = {Piece::Number(total), Piece::Number(kGithubAnnotationsPerKind),
                          Piece::Number(left_out[2]), Piece::Number(left_out[1]),
                          Piece::Number(left_out[0])};
  constexpr std::string_view kSummary =
      "{} more not shown (GitHub keeps {} of a kind per step): {} errors, {} warnings, {} notes; "
      "corvane-check without --format github lists them all";
  // Under a kind that still has room, so that GitHub shows it; else as a plain log line.
  for (std::size_t kind = 0; kind < kGithubCommands.size(); ++kind) {
    if (written[kind] < kGithubAnnotationsPerKind) {
      out.Put("::");
      out.Put(kGithubCommands[kind]);
      out.Put(" file=");
      out.Put(file, Escape::kGithubProperty);
      out.Put("::");
      Say(out, Escape::kGithubMessage, kSummary, pieces, std::size(pieces));
      out.Put('\n');
      return;
    }
  }
  Say(out, Escape::kNone, kSummary, pieces, std::size(pieces));
  out.Put('\n');
}

// ---- sarif ----

// A relative reference to the list (RFC 3986): bytes other than the unreserved ones and / are
// percent-encoded; Windows separators become /.
std::string ArtifactUri(std::string_view file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  const bool drive = file.size() >= 2 && file[1] == ':';
  if (drive || file.starts_with("/")) out = drive ? "file:///" : "file://";
  for (std::size_t i = 0; i < file.size(); ++i) {
    // Unsigned, because a negative char would index kHex out of range; the byte 0xC3 gives C and
    // 3, so "%C3".
    const auto c = static_cast<unsigned char>(file[i]);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                            c == '~' || c == '/' || (drive && i == 1);
    if (c == '\\') {
      out.push_back('/');
    } else if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

void WriteSarifRules(JsonWriter& json, std::string_view docs_url) {
  json.BeginArray("rules");
  for (const Rule& rule : AllRules()) {
    json.BeginObject();
    json.Member("id", rule.id);
    json.BeginObject("shortDescription");
    json.Member("text", rule.summary);
    json.EndObject();
    json.BeginObject("help");
    json.Member("text", rule.fix);
    json.EndObject();
    if (!docs_url.empty()) {
      json.Key("helpUri");
      json.BeginString();
      json.out().Put(docs_url, Escape::kJson);
      json.out().Put('#');
      json.out().Put(rule.id, Escape::kJson);
      json.EndString();
    }
    json.BeginObject("defaultConfiguration");
    json.Member("level", SeverityName(rule.severity));
    json.EndObject();
    json.EndObject();
  }
  json.EndArray();
}

void WriteSarifResults(const Report& report, std::size_t artifact, std::string_view uri,
                       JsonWriter& json) {
  report.findings.ForEach([&](const Problem& problem) {
    json.BeginObject();
    json.Member("ruleId", problem.rule->id);
    json.Member("ruleIndex", static_cast<std::size_t>(problem.rule - AllRules().data()));
    json.Member("level", SeverityName(problem.rule->severity));
    json.BeginObject("message");
    json.Key("text");
    json.BeginString();
    problem.Say(json.out(), Escape::kJson);
    json.EndString();
    json.EndObject();
    json.BeginArray("locations");
    json.BeginObject();
    json.BeginObject("physicalLocation");
    json.BeginObject("artifactLocation");
    json.Member("uri", uri);
    json.Member("index", artifact);
    json.EndObject();
    if (problem.line != 0) {
      json.BeginObject("region");
      json.Member("startLine", problem.line);
      if (problem.column != 0) json.Member("startColumn", problem.column);
      json.EndObject();
    }
    json.EndObject();
    json.EndObject();
    json.EndArray();
    json.EndObject();
  });
}

}  // namespace

ReportWriter::ReportWriter(OutputForm form, ReportStyle style, TextOutput& output)
    : form_(form), style_(style), out_(output) {
  if (form_ == OutputForm::kJson) {
    json_.emplace(out_);
    json_->BeginObject();
    json_->Member("version", std::size_t{2});
    json_->BeginArray("files");
  } else if (form_ == OutputForm::kSarif) {
    BeginSarif();
  }
}

void ReportWriter::BeginSarif() {
  JsonWriter& json = json_.emplace(out_);
  json.BeginObject();
  json.Member("$schema", "https://json.schemastore.org/sarif-2.1.0.json");
  json.Member("version", "2.1.0");
  json.BeginArray("runs");
  json.BeginObject();
  json.BeginObject("tool");
  json.BeginObject("driver");
  json.Member("name", "corvane-check");
  json.Member("version", CORVANE_VERSION);
  WriteSarifRules(json, style_.docs_url);
  json.EndObject();
  json.EndObject();
  json.BeginArray("results");
}

void ReportWriter::Add(const Report& report) {
  // What the report needs of memory, taken before any of it is written.
  switch (form_) {
    case OutputForm::kGithub:
      last_file_ = report.file;
      break;
    case OutputForm::kSarif:
      artifacts_.push_back(ArtifactUri(report.file));
      break;
    default:
      break;
  }
  switch (form_) {
    case OutputForm::kText:
      WriteText(report, style_.colour, out_);
      break;
    case OutputForm::kJson:
      WriteJsonFile(report, *json_);
      break;
    case OutputForm::kGithub:
      WriteGithub(report, written_, left_out_, out_);
      break;
    case OutputForm::kSarif:
      WriteSarifResults(report, artifacts_.size() - 1, artifacts_.back(), *json_);
      break;
  }
  out_.Flush();
}

void ReportWriter::AddUnreadable(std::wstring_view name, std::string_view reason) {
  if (form_ != OutputForm::kJson) return;
  json_->BeginObject();
  json_->ExactMember("file", name);
  json_->Member("error", reason);
  json_->EndObject();
}

void ReportWriter::Finish() {
  if (form_ == OutputForm::kGithub) {
    WriteGithubSummary(written_, left_out_, last_file_, out_);
    out_.Flush();
  }
  if (!json_) return;
  JsonWriter& json = *json_;
  json.EndArray();
  if (form_ == OutputForm::kSarif) {
    json.BeginArray("artifacts");
    for (const std::string& uri : artifacts_) {
      json.BeginObject();
      json.BeginObject("location");
      json.Member("uri", uri);
      json.EndObject();
      json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.EndArray();
  }
  json.EndObject();
  json.Finish();
}

}  // namespace corvane
