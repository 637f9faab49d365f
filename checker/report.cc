#include "checker/report.h"

#include <array>

#include "checker/concat.h"
#include "checker/json_writer.h"
#include "checker/visible_text.h"

namespace corvane {

namespace {

// The report's lines, built in one buffer that goes out a block at a time: a large list's report
// then costs no allocation per entry. The last block goes out with End, not in the destructor,
// which runs too when memory has run out and must not write then.
class ListLines {
 public:
  explicit ListLines(TextOutput& output) : output_(output) {}
  ListLines(const ListLines&) = delete;
  ListLines& operator=(const ListLines&) = delete;

  void End() {
    output_.Write(text_);
    text_.clear();
  }

  ListLines& operator<<(std::string_view piece) {
    text_.append(piece);
    return *this;
  }
  // Text of the list, quoted, as the Shell keeps it and through the visible rule.
  ListLines& Quote(std::wstring_view field) {
    text_.push_back('"');
    AppendShellText(field, text_);
    text_.push_back('"');
    return *this;
  }
  void EndLine() {
    text_.push_back('\n');
    if (text_.size() >= kBlockSize) {
      output_.Write(text_);
      text_.clear();
    }
  }

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  TextOutput& output_;
  std::string text_;
};

// "1 error", "2 warnings".
void CountOf(ListLines& lines, std::size_t count, std::string_view what) {
  lines << Decimal(count) << " " << what << (count == 1 ? "" : "s");
}

// ---- text ----

void WriteItemText(const RecordedItem& item, ListLines& lines) {
  lines << "  " << Decimal(item.line) << ": ";
  if (item.separator) {
    lines << "separator";
  } else {
    lines << "link ";
    lines.Quote(item.title) << " runs ";
    lines.Quote(item.path) << " with ";
    lines.Quote(item.arguments);
  }
  if (item.shown != Shown::kYes) lines << " (" << WhyNotShown(item.shown) << ")";
  lines.EndLine();
}

// Bold red, yellow and cyan, as compilers colour their diagnostics.
constexpr std::array<std::string_view, 3> kColours = {"\x1b[1;36m", "\x1b[1;33m", "\x1b[1;31m"};
constexpr std::string_view kColourOff = "\x1b[0m";

void WriteText(const Report& report, bool colour, TextOutput& output) {
  ListLines lines(output);
  lines << report.file << ": the list as corvane will commit it";
  lines.EndLine();
  for (const RecordedCategory& category : report.list.categories) {
    lines << "category ";
    lines.Quote(category.name).EndLine();
    for (const RecordedItem& item : category.items) WriteItemText(item, lines);
  }
  if (!report.list.tasks.empty()) {
    lines << "tasks";
    lines.EndLine();
    for (const RecordedItem& item : report.list.tasks) WriteItemText(item, lines);
  }
  if (report.list.categories.empty() && report.list.tasks.empty()) {
    lines << "(empty)";
    lines.EndLine();
  }
  std::array<std::size_t, 3> counts{};
  for (const Problem& problem : report.problems) {
    ++counts[static_cast<std::size_t>(problem.rule->severity)];
    lines << report.file << ":";
    if (problem.line != 0) lines << Decimal(problem.line) << ":";
    if (problem.column != 0) lines << Decimal(problem.column) << ":";
    const auto severity = static_cast<std::size_t>(problem.rule->severity);
    lines << " ";
    if (colour) lines << kColours[severity];
    lines << SeverityName(problem.rule->severity);
    if (colour) lines << kColourOff;
    lines << ": " << problem.message << " [" << problem.rule->id << "]";
    lines.EndLine();
  }
  CountOf(lines, counts[2], "error");
  lines << ", ";
  CountOf(lines, counts[1], "warning");
  lines << ", ";
  CountOf(lines, counts[0], "note");
  lines.EndLine();
  lines.End();
}

// ---- json ----

void WriteItemJson(JsonWriter& json, const RecordedItem& item) {
  json.BeginObject();
  if (item.separator) {
    json.Key("separator");
    json.Bool(true);
  } else {
    json.ExactMember("path", ShellText(item.path));
    json.ExactMember("arguments", ShellText(item.arguments));
    json.ExactMember("title", ShellText(item.title));
  }
  json.Member("line", item.line);
  json.Key("shown");
  json.Bool(item.shown == Shown::kYes);
  json.EndObject();
}

void NumberOrNull(JsonWriter& json, std::string_view name, std::size_t value) {
  json.Key(name);
  if (value != 0) {
    json.Number(value);
  } else {
    json.Null();
  }
}

void WriteJsonFile(const Report& report, JsonWriter& json) {
  json.BeginObject();
  json.ExactMember("file", report.name);
  json.Key("appid");
  if (report.options.has_app_id) {
    json.ExactString(report.options.app_id);
  } else {
    json.Null();
  }
  json.Member("slots", report.options.slots);
  json.BeginObject("list");
  json.BeginArray("categories");
  for (const RecordedCategory& category : report.list.categories) {
    json.BeginObject();
    json.ExactMember("name", ShellText(category.name));
    json.BeginArray("items");
    for (const RecordedItem& item : category.items) WriteItemJson(json, item);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  json.BeginArray("tasks");
  for (const RecordedItem& item : report.list.tasks) WriteItemJson(json, item);
  json.EndArray();
  json.EndObject();
  json.BeginArray("problems");
  for (const Problem& problem : report.problems) {
    json.BeginObject();
    json.Member("rule", problem.rule->id);
    json.Member("severity", SeverityName(problem.rule->severity));
    NumberOrNull(json, "line", problem.line);
    NumberOrNull(json, "column", problem.column);
    json.Member("message", problem.message);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
}

// ---- github ----

// Workflow commands take %, CR and LF escaped in the message, and also : and , in a property.
void GithubEscaped(ListLines& lines, std::string_view text, bool property) {
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view escape;
    switch (text[i]) {
      case '%':
        escape = "%25";
        break;
      case '\r':
        escape = "%0D";
        break;
      case '\n':
        escape = "%0A";
        break;
      case ':':
        if (property) escape = "%3A";
        break;
      case ',':
        if (property) escape = "%2C";
        break;
    }
    if (escape.empty()) continue;
    lines << text.substr(plain, i - plain) << escape;
    plain = i + 1;
  }
  lines << text.substr(plain);
}

constexpr std::array<std::string_view, 3> kGithubCommands = {"notice", "warning", "error"};

void WriteGithub(const Report& report, std::array<std::size_t, 3>& written,
                 std::array<std::size_t, 3>& left_out, TextOutput& output) {
  ListLines lines(output);
  for (const Problem& problem : report.problems) {
    const auto kind = static_cast<std::size_t>(problem.rule->severity);
    if (written[kind] == kGithubAnnotationsPerKind) {
      ++left_out[kind];
      continue;
    }
    ++written[kind];
    lines << "::" << kGithubCommands[kind] << " file=";
    GithubEscaped(lines, report.file, true);
    if (problem.line != 0) lines << ",line=" << Decimal(problem.line);
    if (problem.column != 0) lines << ",col=" << Decimal(problem.column);
    lines << ",title=";
    GithubEscaped(lines, problem.rule->id, true);
    lines << "::";
    GithubEscaped(lines, problem.message, false);
    lines.EndLine();
  }
  lines.End();
}

void WriteGithubSummary(const std::array<std::size_t, 3>& written,
                        const std::array<std::size_t, 3>& left_out, std::string_view file,
                        TextOutput& output) {
  const std::size_t total = left_out[0] + left_out[1] + left_out[2];
  if (total == 0) return;
  ListLines lines(output);
  const std::string summary = Concat(
      "{} more not shown (GitHub keeps {} of a kind per step): {} errors, {} warnings, {} notes; "
      "corvane-check without --format github lists them all",
      {Piece::Number(total), Piece::Number(kGithubAnnotationsPerKind), Piece::Number(left_out[2]),
       Piece::Number(left_out[1]), Piece::Number(left_out[0])});
  // Under a kind that still has room, so that GitHub shows it; else as a plain log line.
  for (std::size_t kind = 0; kind < kGithubCommands.size(); ++kind) {
    if (written[kind] < kGithubAnnotationsPerKind) {
      lines << "::" << kGithubCommands[kind] << " file=";
      GithubEscaped(lines, file, true);
      lines << "::";
      GithubEscaped(lines, summary, false);
      lines.EndLine();
      lines.End();
      return;
    }
  }
  lines << summary;
  lines.EndLine();
  lines.End();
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
    if (!docs_url.empty()) json.Member("helpUri", Concat("{}#{}", {docs_url, rule.id}));
    json.BeginObject("defaultConfiguration");
    json.Member("level", SeverityName(rule.severity));
    json.EndObject();
    json.EndObject();
  }
  json.EndArray();
}

void WriteSarifResults(const Report& report, std::size_t artifact, JsonWriter& json) {
  const std::string uri = ArtifactUri(report.file);
  for (const Problem& problem : report.problems) {
    json.BeginObject();
    json.Member("ruleId", problem.rule->id);
    json.Member("ruleIndex", static_cast<std::size_t>(problem.rule - AllRules().data()));
    json.Member("level", SeverityName(problem.rule->severity));
    json.BeginObject("message");
    json.Member("text", problem.message);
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
  }
}

}  // namespace

ReportWriter::ReportWriter(OutputForm form, ReportStyle style, TextOutput& output)
    : form_(form), style_(style), output_(output) {
  if (form_ == OutputForm::kJson) {
    json_.emplace(output_);
    json_->BeginObject();
    json_->Member("version", std::size_t{2});
    json_->BeginArray("files");
  } else if (form_ == OutputForm::kSarif) {
    BeginSarif();
  }
}

void ReportWriter::BeginSarif() {
  JsonWriter& json = json_.emplace(output_);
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
  switch (form_) {
    case OutputForm::kText:
      WriteText(report, style_.colour, output_);
      break;
    case OutputForm::kJson:
      WriteJsonFile(report, *json_);
      break;
    case OutputForm::kGithub:
      WriteGithub(report, written_, left_out_, output_);
      last_file_ = report.file;
      break;
    case OutputForm::kSarif:
      WriteSarifResults(report, artifacts_.size(), *json_);
      artifacts_.push_back(ArtifactUri(report.file));
      break;
  }
  output_.Flush();
}

void ReportWriter::AddUnreadable(std::wstring_view name, std::string_view reason) {
  if (form_ != OutputForm::kJson) return;
  json_->BeginObject();
  json_->ExactMember("file", name);
  json_->Member("error", reason);
  json_->EndObject();
}

void ReportWriter::Finish() {
  if (form_ == OutputForm::kGithub) WriteGithubSummary(written_, left_out_, last_file_, output_);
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
