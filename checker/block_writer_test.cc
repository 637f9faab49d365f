// The writers' fast paths against a byte at a time: escapes found a chunk at a time wherever in a
// chunk, and across the end of a block, numbers at every count of digits, and indents at any depth.
#include "checker/block_writer.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>
#include <vector>

#include "checker/concat.h"
#include "checker/json_writer.h"
#include "checker/rules.h"
#include "tests/support/memory_streams.h"

namespace corvane {
namespace {

using testing::MemoryOutput;

// A JSON string's content, a byte at a time: for text of the list (`bytes`) every character
// exactly, for UTF-8 text the controls escaped and the rest as it is.
std::string JsonByteAtATime(std::string_view text, bool bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += c;
    } else if (!bytes && byte == '\n') {
      out += "\\n";
    } else if (!bytes && byte == '\r') {
      out += "\\r";
    } else if (!bytes && byte == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || (bytes && byte >= 0x7F && byte < 0xA0)) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else if (bytes && byte >= 0xA0) {
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    } else {
      out += c;
    }
  }
  return out;
}

// What the writer makes of `text` after `before` plain bytes, which place it anywhere in a block.
std::string Written(std::string_view text, bool bytes, std::size_t before = 0) {
  MemoryOutput output;
  {
    BlockWriter out(output);
    out.Put(std::string(before, 'x'));
    if (bytes) {
      out.PutJsonExact(text);
    } else {
      out.Put(text, Escape::kJson);
    }
    out.Flush();
  }
  return output.text().substr(before);
}

constexpr unsigned char kTreated[] = {0x00, 0x09, 0x0A, 0x0D, 0x1F, '"', '\\',
                                      0x7F, 0x80, 0x9F, 0xA0, 0xC3, 0xFF};
constexpr unsigned char kPlain[] = {' ', '!', '#', '[', ']', '~', 'a'};

TEST(JsonEscape, OneByteAnywhereInTextOfAnyLength) {
  for (const bool bytes : {true, false}) {
    for (std::size_t size = 1; size <= 70; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        for (const unsigned char byte : kTreated) {
          std::string text(size, 'a');
          text[at] = static_cast<char>(byte);
          ASSERT_EQ(Written(text, bytes), JsonByteAtATime(text, bytes))
              << "byte " << int{byte} << " at " << at << " of " << size
              << (bytes ? "" : " (UTF-8)");
        }
        for (const unsigned char byte : kPlain) {
          std::string text(size, '"');
          text[at] = static_cast<char>(byte);
          ASSERT_EQ(Written(text, bytes), JsonByteAtATime(text, bytes));
        }
      }
    }
  }
}

TEST(JsonEscape, EveryByteInRandomTextAndAcrossTheEndOfABlock) {
  std::mt19937 random(26);
  std::string every;
  for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
  for (const bool bytes : {true, false}) {
    EXPECT_EQ(Written(every, bytes), JsonByteAtATime(every, bytes));
    for (int round = 0; round < 2000; ++round) {
      std::string text(random() % 100, '\0');
      for (char& c : text) {
        c = random() % 3 == 0 ? static_cast<char>(random())
                              : static_cast<char>('a' + random() % 26);
      }
      // The block is 64 KiB: start the text anywhere in the last 130 bytes of it.
      const std::size_t before = round % 2 == 0 ? 0 : 64 * 1024 - random() % 130;
      ASSERT_EQ(Written(text, bytes, before), JsonByteAtATime(text, bytes))
          << "round " << round << (bytes ? "" : " (UTF-8)");
    }
  }
}

// Printable text as PutJsonPrintableFields writes it, as the field after one of `before` plain
// bytes, which it may read, and each after a piece of fixed text, into room of exactly the size it
// asks for: the text and the room are of their own allocations, so that a read or a write beyond
// them is the sanitizer build's to see.
std::string WrittenPrintable(std::string_view text, std::size_t before) {
  std::vector<char> source(before, 'x');
  source.insert(source.end(), text.begin(), text.end());
  // Pieces as long as their room, so that the room is all used where every byte is escaped.
  static const std::string kPieces =
      std::string(kJsonPieceRoom, '<') + std::string(kJsonPieceRoom, '>');
  const std::size_t sizes[] = {before, text.size()};
  const unsigned char piece_sizes[] = {kJsonPieceRoom, kJsonPieceRoom};
  std::vector<char> room(2 * kJsonPieceRoom + 2 * source.size() + kJsonPrintableSlack);
  char* const end =
      PutJsonPrintableFields(source.data(), sizes, 2, kPieces.data(), piece_sizes, room.data());
  return std::string(room.data(), end);
}

std::string Framed(std::size_t before, const std::string& escaped) {
  return std::string(kJsonPieceRoom, '<') + std::string(before, 'x') +
         std::string(kJsonPieceRoom, '>') + escaped;
}

TEST(JsonEscape, PrintableTextWithWhatIsBeforeIt) {
  for (const std::size_t before : {0, 1, 8, 15, 16, 40}) {
    for (std::size_t size = 0; size <= 70; ++size) {
      for (std::size_t at = 0; at < size; ++at) {
        for (const char byte : {'"', '\\', ' ', '~'}) {
          for (const char around : {'a', '\\'}) {
            std::string text(size, around);
            text[at] = byte;
            ASSERT_EQ(WrittenPrintable(text, before), Framed(before, JsonByteAtATime(text, true)))
                << "'" << byte << "' at " << at << " of " << size << " in '" << around << "' after "
                << before;
          }
        }
      }
    }
  }
  std::mt19937 random(27);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 100, '\0');
    for (char& c : text) {
      c = random() % 3 == 0 ? "\"\\"[random() % 2] : static_cast<char>(' ' + random() % 95);
    }
    const std::size_t before = random() % 20;
    ASSERT_EQ(WrittenPrintable(text, before), Framed(before, JsonByteAtATime(text, true)))
        << "round " << round;
  }
}

// A message said through an escape, gathered from its parts, as the whole message escaped at once,
// whatever the lengths of its parts around the room they are gathered in.
TEST(SayEscaped, TheSameAsTheWholeMessageEscaped) {
  for (const Escape escape :
       {Escape::kNone, Escape::kJson, Escape::kGithubMessage, Escape::kGithubProperty}) {
    for (const std::size_t size : {0, 1, 100, 255, 256, 511, 512, 513, 1500}) {
      std::string text;
      for (std::size_t i = 0; i < size; ++i) text += "ab\"\\%\n:,"[i % 9];
      const std::string field = text.substr(0, size / 2) + '\x01' + '\xe9';
      const Piece pieces[] = {Piece(text), Piece::Quoted(field), Piece::Number(size)};
      constexpr std::string_view kFormat = "first {} and {}, {}: the end";
      std::string whole;
      AppendMessage(whole, kFormat, pieces, std::size(pieces));
      MemoryOutput said, escaped;
      {
        BlockWriter out(said);
        Say(out, escape, kFormat, pieces, std::size(pieces));
        out.Flush();
        BlockWriter at_once(escaped);
        at_once.Put(whole, escape);
        at_once.Flush();
      }
      ASSERT_EQ(said.text(), escaped.text())
          << "escape " << static_cast<int>(escape) << ", size " << size;
    }
  }
}

// The JSON writes a rule's id and a severity's name as they are, as words of its own.
TEST(JsonEscape, RuleIdsAndSeveritiesNeedNone) {
  const auto plain = [](std::string_view word) {
    return !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") ==
                                std::string_view::npos;
  };
  for (const Rule& rule : AllRules()) {
    EXPECT_TRUE(plain(rule.id)) << rule.id;
    EXPECT_TRUE(plain(SeverityName(rule.severity))) << rule.id;
  }
}

TEST(Decimal, EveryCountOfDigits) {
  std::vector<std::size_t> values = {0, 1, std::numeric_limits<std::size_t>::max()};
  for (std::size_t power = 10;; power *= 10) {
    values.insert(values.end(), {power - 1, power, power + 1, 2 * power - 1});
    if (power > std::numeric_limits<std::size_t>::max() / 10) break;
  }
  for (const std::size_t value : values) {
    EXPECT_EQ(std::string_view(Decimal(value)), std::to_string(value));
    MemoryOutput output;
    BlockWriter out(output);
    out.PutNumber(value);
    out.Flush();
    EXPECT_EQ(output.text(), std::to_string(value));
  }
}

// Deeper than the run of blanks that an indent is copied from.
TEST(JsonWriterIndent, TwoBlanksALevelAtAnyDepth) {
  constexpr std::size_t kDepth = 40;
  MemoryOutput output;
  BlockWriter out(output);
  JsonWriter json(out);
  json.BeginObject();
  for (std::size_t depth = 1; depth <= kDepth; ++depth) {
    json.Member("n", depth);
    json.BeginArray("a");
    json.BeginObject();
  }
  json.ExactMember("s", "\\");
  for (std::size_t depth = kDepth; depth >= 1; --depth) {
    json.EndObject();
    json.Bool(true);
    json.EndArray();
  }
  json.EndObject();
  json.Finish();
  // Each line is indented by two blanks a bracket open before it, one fewer where it closes one.
  const std::string& text = output.text();
  std::size_t open = 0;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    const std::string_view line(text.data() + start, end - start);
    const std::size_t blanks = line.find_first_not_of(' ');
    const bool closes = line[blanks] == '}' || line[blanks] == ']';
    ASSERT_EQ(blanks, 2 * (open - closes)) << "line: " << line;
    for (const char c : line) open += (c == '{' || c == '[') - (c == '}' || c == ']');
    start = end + 1;
  }
  EXPECT_EQ(open, 0u);
  EXPECT_NE(text.find("\n" + std::string(4 * kDepth + 2, ' ') + "\"s\": \"\\\\\"\n"),
            std::string::npos);
}

// Objects written at once from a frame, as the member calls write them, as the first element of
// an array and after another, at every depth where the frame fits, with strings first and last.
TEST(JsonObjectFrame, TheSameAsMemberByMember) {
  const auto write = [](std::size_t depth, bool at_once) {
    MemoryOutput output;
    BlockWriter out(output);
    JsonWriter json(out);
    for (std::size_t level = 0; level < depth; ++level) json.BeginArray();
    constexpr JsonObjectFrame::Member kMembers[] = {
        {"path", true}, {"line"}, {"shown"}, {"title", true}};
    const JsonObjectFrame frame = json.ElementFrame(kMembers);
    // At least as deep as the checker's entries, which are at 5 and 7.
    if (depth <= 8) {
      EXPECT_TRUE(frame.fits()) << "depth " << depth;
    }
    for (int element = 0; element < 2; ++element) {
      if (!at_once || !frame.fits()) {
        json.BeginObject();
        json.ExactMember("path", "C:\\a \"b\"");
        json.Member("line", std::size_t{12});
        json.Key("shown");
        json.Bool(true);
        json.ExactMember("title", "t");
        json.EndObject();
        continue;
      }
      char* at = json.ElementAt(out.Room(5 * JsonObjectFrame::kPieceRoom + 64));
      const std::string_view path = "C:\\a \"b\"";
      const std::size_t path_size = path.size();
      at = PutJsonPrintableFields(path.data(), &path_size, 1, frame.pieces(0), frame.sizes(0), at);
      at = PutDecimal(12, frame.Put(1, at));
      at = frame.Put(2, at);
      std::memcpy(at, "true", 4);
      const std::string_view title = "t";
      const std::size_t title_size = title.size();
      at = PutJsonPrintableFields(title.data(), &title_size, 1, frame.pieces(3), frame.sizes(3),
                                  at + 4);
      out.Advance(frame.Put(4, at));
    }
    for (std::size_t level = 0; level < depth; ++level) json.EndArray();
    json.Finish();
    return output.text();
  };
  for (std::size_t depth = 1; depth <= 20; ++depth) {
    EXPECT_EQ(write(depth, true), write(depth, false)) << "depth " << depth;
  }
}

}  // namespace
}  // namespace corvane
