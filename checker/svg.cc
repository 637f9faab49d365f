#include "checker/svg.h"

#include <array>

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
std::string Escaped(std::string_view text) {
  std::string out;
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
  return out;
}

class Drawing {
 public:
  void Header(std::string_view name) {
    y_ += kHeaderHeight;
    body_ += "<text class=\"header\" x=\"" + std::to_string(kMargin) + "\" y=\"" +
             std::to_string(y_ - 9) + "\">" + Escaped(name) + "</text>\n";
  }

  void Item(const RecordedItem& item) {
    const std::string cut = item.shown ? "" : " cut";
    if (item.separator) {
      y_ += kSeparatorHeight;
      const int line_y = y_ - kSeparatorHeight / 2;
      body_ += "<line class=\"separator" + cut + "\" x1=\"" + std::to_string(kMargin) + "\" y1=\"" +
               std::to_string(line_y) + "\" x2=\"" + std::to_string(kWidth - kMargin) + "\" y2=\"" +
               std::to_string(line_y) + "\"/>\n";
      return;
    }
    y_ += kRowHeight;
    body_ += "<g class=\"link" + cut + "\"><rect class=\"icon\" x=\"" +
             std::to_string(kMargin + 4) + "\" y=\"" + std::to_string(y_ - 21) +
             "\" width=\"14\" height=\"14\" rx=\"2\"/><text x=\"" + std::to_string(kMargin + 28) +
             "\" y=\"" + std::to_string(y_ - 9) + "\">" +
             Escaped(VisibleText(ShellText(item.title))) + "</text>";
    if (!item.shown) {
      body_ += "<line class=\"strike\" x1=\"" + std::to_string(kMargin + 24) + "\" y1=\"" +
               std::to_string(y_ - 14) + "\" x2=\"" + std::to_string(kWidth - kMargin) +
               "\" y2=\"" + std::to_string(y_ - 14) + "\"/>";
    }
    body_ += "<title>line " + std::to_string(item.line) + ": " +
             Escaped(VisibleText(ShellText(item.path))) + " " +
             Escaped(VisibleText(ShellText(item.arguments))) +
             (item.shown ? "" : " (cut: beyond the slots)") + "</title></g>\n";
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
        if (item.shown) ++shown;
      }
    }
    const int footer_top = y_ + 10;
    const int height = footer_top + kFooterHeight;
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
        std::to_string(kWidth) + "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
        std::to_string(kWidth) + " " + std::to_string(height) +
        "\">\n"
        "<style>\n"
        "text { font-family: 'Segoe UI', 'DejaVu Sans', sans-serif; font-size: 13px; fill: "
        "#f2f2f2; }\n"
        ".header { font-size: 12px; font-weight: bold; fill: #a0a0a0; }\n"
        ".icon { fill: #5b9bd5; }\n"
        ".separator { stroke: #5a5a5a; stroke-width: 1; }\n"
        ".strike { stroke: #e06c6c; stroke-width: 1.5; }\n"
        ".cut { opacity: 0.45; }\n"
        ".footer { font-size: 11px; fill: #b8b8b8; }\n"
        "</style>\n"
        "<rect width=\"100%\" height=\"100%\" fill=\"#2b2b2b\"/>\n";
    svg += body_;
    svg += "<line class=\"separator\" x1=\"0\" y1=\"" + std::to_string(footer_top) + "\" x2=\"" +
           std::to_string(kWidth) + "\" y2=\"" + std::to_string(footer_top) + "\"/>\n";
    svg += "<text class=\"footer\" x=\"" + std::to_string(kMargin) + "\" y=\"" +
           std::to_string(footer_top + 17) + "\">" + Escaped(report.file) + "</text>\n";
    svg += "<text class=\"footer\" x=\"" + std::to_string(kMargin) + "\" y=\"" +
           std::to_string(footer_top + 34) + "\">" + std::to_string(shown) + " of " +
           std::to_string(links) + " destinations shown (" + std::to_string(report.options.slots) +
           " slots), " + std::to_string(report.list.tasks.size()) + " task entries</text>\n";
    svg += "<text class=\"footer\" x=\"" + std::to_string(kMargin) + "\" y=\"" +
           std::to_string(footer_top + 51) + "\">" + std::to_string(counts[2]) + " errors, " +
           std::to_string(counts[1]) + " warnings, " + std::to_string(counts[0]) +
           " notes</text>\n";
    svg += "</svg>\n";
    return svg;
  }

 private:
  std::string body_;
  int y_ = 4;
};

}  // namespace

std::string DrawMenu(const Report& report) {
  Drawing drawing;
  for (const RecordedCategory& category : report.list.categories) {
    bool any_shown = false;
    for (const RecordedItem& item : category.items) any_shown = any_shown || item.shown;
    drawing.Header(VisibleText(ShellText(category.name)) + (any_shown ? "" : " (cut)"));
    for (const RecordedItem& item : category.items) drawing.Item(item);
  }
  if (!report.list.tasks.empty()) {
    drawing.Header("Tasks");
    for (const RecordedItem& item : report.list.tasks) drawing.Item(item);
  }
  return drawing.Finish(report);
}

}  // namespace corvane
