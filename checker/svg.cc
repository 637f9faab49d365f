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

class Drawing {
 public:
  // `suffix` needs no escape.
  void Header(std::string_view name, std::string_view suffix) {
    y_ += kHeaderHeight;
    Append(body_, "<text class=\"header\" x=\"{}\" y=\"{}\">", {At(kMargin), At(y_ - 9)});
    AppendEscaped(body_, name);
    Append(body_, "{}</text>\n", {suffix});
  }

  void Item(const RecordedItem& item) {
    const bool shown = item.shown == Shown::kYes;
    const std::string_view cut = shown ? "" : " cut";
    if (item.separator) {
      y_ += kSeparatorHeight;
      const int line_y = y_ - kSeparatorHeight / 2;
      Append(body_, "<line class=\"separator{}\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"/>\n",
             {cut, At(kMargin), At(line_y), At(kWidth - kMargin), At(line_y)});
      return;
    }
    y_ += kRowHeight;
    Append(body_,
           "<g class=\"link{}\"><rect class=\"icon\" x=\"{}\" y=\"{}\" width=\"14\" height=\"14\" "
           "rx=\"2\"/><text x=\"{}\" y=\"{}\">",
           {cut, At(kMargin + 4), At(y_ - 21), At(kMargin + 28), At(y_ - 9)});
    AppendVisible(item.title);
    body_ += "</text>";
    if (!shown) {
      Append(body_, "<line class=\"strike\" x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\"/>",
             {At(kMargin + 24), At(y_ - 14), At(kWidth - kMargin), At(y_ - 14)});
    }
    Append(body_, "<title>line {}: ", {Piece::Number(item.line)});
    AppendVisible(item.path);
    body_ += " ";
    AppendVisible(item.arguments);
    Append(body_, "{}</title></g>\n", {shown ? "" : " (cut: beyond the slots)"});
  }

  std::string Finish(const Report& report) {
    std::array<std::size_t, 3> counts{};
    for (const Problem& problem : report.problems) {
      ++counts[static_cast<std::size_t>(problem.rule->severity)];
    }
    std::size_t shown = 0;
    std::size_t links = 0;
    for (const RecordedCategory& category : report.list.categories) {
      for (const RecordedItem& item : category.items) {
        if (item.separator) continue;
        ++links;
        if (item.shown == Shown::kYes) ++shown;
      }
    }
    const int footer_top = y_ + 10;
    const int height = footer_top + kFooterHeight;
    std::string svg = Concat(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "width=\"{}\" height=\"{}\" viewBox=\"0 0 {} {}\">\n<style>\ntext { font-family: 'Segoe "
        "UI', 'DejaVu Sans', sans-serif; font-size: 13px; fill: #f2f2f2; }\n.header { font-size: "
        "12px; font-weight: bold; fill: #a0a0a0; }\n.icon { fill: #5b9bd5; }\n.separator { stroke: "
        "#5a5a5a; stroke-width: 1; }\n.strike { stroke: #e06c6c; stroke-width: 1.5; }\n.cut { "
        "opacity: 0.45; }\n.footer { font-size: 11px; fill: #b8b8b8; }\n</style>\n<rect "
        "width=\"100%\" height=\"100%\" fill=\"#2b2b2b\"/>\n{}<line class=\"separator\" x1=\"0\" "
        "y1=\"{}\" x2=\"{}\" y2=\"{}\"/>\n<text class=\"footer\" x=\"{}\" y=\"{}\">",
        {At(kWidth), At(height), At(kWidth), At(height), body_, At(footer_top), At(kWidth),
         At(footer_top), At(kMargin), At(footer_top + 17)});
    AppendEscaped(svg, report.file);
    Append(svg,
           "</text>\n<text class=\"footer\" x=\"{}\" y=\"{}\">{} of {} destinations shown ({} "
           "slots), {} task entries</text>\n<text class=\"footer\" x=\"{}\" y=\"{}\">{} errors, {} "
           "warnings, {} notes</text>\n</svg>\n",
           {At(kMargin), At(footer_top + 34), Piece::Number(shown), Piece::Number(links),
            Piece::Number(report.options.slots), Piece::Number(report.list.tasks.size()),
            At(kMargin), At(footer_top + 51), Piece::Number(counts[2]), Piece::Number(counts[1]),
            Piece::Number(counts[0])});
    return svg;
  }

 private:
  void AppendVisible(std::wstring_view field) {
    scratch_.clear();
    AppendShellText(field, scratch_);
    AppendEscaped(body_, scratch_);
  }

  std::string body_;
  std::string scratch_;
  int y_ = 4;
};

}  // namespace

std::string DrawMenu(const Report& report) {
  Drawing drawing;
  for (const RecordedCategory& category : report.list.categories) {
    bool any_shown = false;
    for (const RecordedItem& item : category.items)
      any_shown = any_shown || item.shown == Shown::kYes;
    drawing.Header(VisibleText(ShellText(category.name)), any_shown ? "" : " (cut)");
    for (const RecordedItem& item : category.items) drawing.Item(item);
  }
  if (!report.list.tasks.empty()) {
    drawing.Header("Tasks", "");
    for (const RecordedItem& item : report.list.tasks) drawing.Item(item);
  }
  return drawing.Finish(report);
}

}  // namespace corvane
