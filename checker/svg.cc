/*
 * Renders one report as a standalone SVG picture of the menu, with a three-line footer below it.
 * The menu height must be known before the head is written, so a measuring pass runs first and its
 * result also places the footer. Text from the list is turned into its visible form, then escaped
 * for XML, and appended to a single string. The footer's counts are gathered separately from the
 * drawing.
 */
#include "checker/svg.h"

#include <array>

#include "checker/concat.h"
#include "checker/visible_text.h"

namespace corvane {

namespace {

constexpr int kWidth = 360;
constexpr int kMargin = 12;
constexpr int kHeaderHeight = 30;
constexpr int kRowHeight = 28;
constexpr int kSeparatorHeight = 11;
constexpr int kFooterHeight = 60;

// The visible text has no control characters left, which XML 1.0 could not hold.
void AppendEscaped(std::string& out, std::string_view text) {
  // Both kinds of quote are escaped too, so the result suits attributes as well as element text.
  // Bytes of multi-byte UTF-8 characters match no case and pass unchanged.
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out.push_back(c);
    }
  }
}

// Coordinates are never negative.
Piece At(int coordinate) { return Piece::Number(static_cast<std::size_t>(coordinate)); }

// The taskbar ends a title too long for the menu's width in an ellipsis; this many characters fit.
constexpr std::size_t kTitleCharacters = 40;

// A count with its word, singular or plural: "1 error", "2 entries".
void AppendCount(std::string& out, std::size_t count, std::string_view one, std::string_view more) {
  Append(out, "{} {}", {Piece::Number(count), count == 1 ? one : more});
}

// A number with its thousands grouped, as the taskbar's language would: 940,012.
std::string Grouped(std::size_t value) {
  const Decimal number(value);
  const std::string_view digits = number;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes before a digit when the digits left, itself included, are a multiple of three:
    // in 940012 that is i = 3, with 6 - 3 = 3 left. The test i > 0 keeps a comma from leading the
    // number.
    if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return out;
}

// Lays the menu out twice over the same steps: once to measure its height, which the document's
// head gives, then to write it into the one string that is the document.
class Drawing {
 public:
  // A null `out` makes a measuring pass: the methods advance y_ and return before they touch the
  // string.
  Drawing(const Report& report, std::string* out) : report_(report), out_(out) {}

  int Draw() {
    for (const RecordedCategory& category : report_.list.categories) {
      std::size_t cut = 0;
      std::size_t shown = 0;
      for (const RecordedItem& item : category.items) {
        if (item.separator) continue;
        // The conditional picks which of the two counters is incremented; separators were skipped
        // above, so both count links alone.
        ++(item.shown == Shown::kYes ? shown : cut);
      }
      Header(VisibleBytes(ShellText(category.name, category.name_marks)),
             shown == 0 ? " (cut)" : "");
      Entries(category.items);
      if (cut > 0) CutLinks(cut, shown > 0);
    }
    if (!report_.list.tasks.empty()) {
      Header("Tasks", "");
      Entries(report_.list.tasks);
    }
    return y_;
  }

 private:
  void Entries(const std::vector<RecordedItem>& items) {
    for (const RecordedItem& item : items) {
      if (item.shown == Shown::kYes) Entry(item);
    }
  }

  // `suffix` needs no escape.
  void Header(std::string_view name, std::string_view suffix) {
    // y_ is the bottom edge of what is laid out so far. It must move before the null check, here
    // and in the other drawing methods, or the measured height would fall short of the drawn one.
    y_ += kHeaderHeight;
    if (!out_) return;
    Append(*out_, "<text class=\"header\" x=\"{}\" y=\"{}\">", {At(kMargin), At(y_ - 9)});
    AppendEscaped(*out_, name);
    Append(*out_, "{}</text>\n", {suffix});
  }

  void CutLinks(std::size_t cut, bool after_shown) {
    y_ += kRowHeight;
    if (!out_) return;
    Append(*out_, "<text class=\"cut\" x=\"{}\" y=\"{}\">", {At(kMargin + 28), At(y_ - 9)});
    if (after_shown) {
      Append(*out_, "and {} more, cut", {Grouped(cut)});
    } else {
      Append(*out_, "{} {}, cut", {Grouped(cut), cut == 1 ? "link" : "links"});
    }
    *out_ += "</text>\n";
  }

  void Entry(const RecordedItem& item) {
    if (item.separator) {
      y_ += kSeparatorHeight;
      if (!out_) return;
      // Integer division gives 5, so the rule lies 5 above the bottom of its 11-high row.
      const int line_y = y_ - kSeparatorHeight / 2;
      Append(*out_, "<line class=\"separator\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"/>\n",
             {At(kMargin), At(line_y), At(kWidth - kMargin), At(line_y)});
      return;
    }
    y_ += kRowHeight;
    if (!out_) return;
    // The 14-high icon starts 21 above the row's bottom, which leaves 7 above and 7 below it in a
    // row of 28.
    Append(*out_,
           "<g class=\"link\"><rect class=\"icon\" x=\"{}\" y=\"{}\" width=\"14\" height=\"14\" "
           "rx=\"2\"/><text x=\"{}\" y=\"{}\">",
           {At(kMargin + 4), At(y_ - 21), At(kMargin + 28), At(y_ - 9)});
    // The label is shortened to fit, while the nested title element, which viewers show as a
    // tooltip, carries the path and arguments in full.
    AppendVisible(item.title(), kTitleCharacters);
    Append(*out_, "</text><title>line {}: ", {Piece::Number(item.line)});
    AppendVisible(item.path(), std::string::npos);
    *out_ += " ";
    AppendVisible(item.arguments(), std::string::npos);
    *out_ += "</title></g>\n";
  }

  // Up to `most` characters of the field's visible form; a longer one keeps one less and ends in
  // an ellipsis.
  void AppendVisible(std::string_view field, std::size_t most) {
    scratch_.clear();
    AppendVisibleBytes(field, scratch_, /*up_to_nul=*/true);
    std::size_t characters = 0;
    std::size_t last_kept = scratch_.size();
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so skipping them counts characters
      // and lets a cut fall only where one starts.
      if ((scratch_[i] & 0xC0) == 0x80) continue;
      // With `most` at 40, the start of the 40th character is remembered, and only a 41st triggers
      // the cut there: 39 characters and the ellipsis remain. A field of exactly 40 stays whole.
      if (++characters == most) last_kept = i;
      if (characters > most) {
        scratch_.replace(last_kept, std::string::npos, "\xE2\x80\xA6");
        break;
      }
    }
    // Escaping comes after the cut, so an entity such as &amp; counts as one character and is
    // never split.
    AppendEscaped(*out_, scratch_);
  }

  const Report& report_;
  std::string* out_;
  std::string scratch_;
  int y_ = 4;
};

}  // namespace

std::string DrawMenu(const Report& report) {
  // For one category with one shown link the menu ends at 4 + 30 + 28 = 62, so the footer starts
  // at 72 and the picture is 132 high.
  const int footer_top = Drawing(report, nullptr).Draw() + 10;
  const int height = footer_top + kFooterHeight;
  std::string svg = Concat(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "width=\"{}\" height=\"{}\" viewBox=\"0 0 {} {}\">\n<style>\ntext { font-family: 'Segoe "
      "UI', 'DejaVu Sans', sans-serif; font-size: 13px; fill: #f2f2f2; }\n.header { font-size: "
      "12px; font-weight: bold; fill: #a0a0a0; }\n.icon { fill: #5b9bd5; }\n.separator { stroke: "
      "#5a5a5a; stroke-width: 1; }\n.cut { font-style: italic; fill: #e06c6c; }\n.footer { "
      "font-size: 11px; fill: #b8b8b8; }\n</style>\n<rect width=\"100%\" height=\"100%\" "
      "fill=\"#2b2b2b\"/>\n",
      {At(kWidth), At(height), At(kWidth), At(height)});
  Drawing(report, &svg).Draw();
  // Indexed by severity in the enum's order: 0 notes, 1 warnings, 2 errors.
  const std::array<std::size_t, 3> counts = report.findings.Counts();
  std::size_t shown = 0;
  std::size_t links = 0;
  for (const RecordedCategory& category : report.list.categories) {
    for (const RecordedItem& item : category.items) {
      if (item.separator) continue;
      ++links;
      if (item.shown == Shown::kYes) ++shown;
    }
  }
  Append(svg,
         "<line class=\"separator\" x1=\"0\" y1=\"{}\" x2=\"{}\" y2=\"{}\"/>\n<text "
         "class=\"footer\" x=\"{}\" y=\"{}\">",
         {At(footer_top), At(kWidth), At(footer_top), At(kMargin), At(footer_top + 17)});
  AppendEscaped(svg, report.file);
  Append(svg, "</text>\n<text class=\"footer\" x=\"{}\" y=\"{}\">{} of ",
         {At(kMargin), At(footer_top + 34), Piece::Number(shown)});
  AppendCount(svg, links, "destination", "destinations");
  svg += " shown (";
  AppendCount(svg, report.options.slots, "slot", "slots");
  svg += "), ";
  // Unlike the destinations, this counts every entry of the tasks, separators and entries not
  // shown included.
  AppendCount(svg, report.list.tasks.size(), "task entry", "task entries");
  Append(svg, "</text>\n<text class=\"footer\" x=\"{}\" y=\"{}\">",
         {At(kMargin), At(footer_top + 51)});
  AppendCount(svg, counts[2], "error", "errors");
  svg += ", ";
  AppendCount(svg, counts[1], "warning", "warnings");
  svg += ", ";
  AppendCount(svg, counts[0], "note", "notes");
  svg += "</text>\n</svg>\n";
  return svg;
}

}  // namespace corvane
