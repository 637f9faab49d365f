#include "interpreter/line_reader.h"

#include <cstring>

#include "interpreter/line_reader_body.h"
#include "platform/text_mode.h"

namespace corvane {

bool LineReader::Fill() {
  while (!ended_) {
    // A carried CR goes first, so that the rules see it beside the byte that follows it. Waiting
    // for that byte is the one wait beyond what has arrived, as in the Windows runtime.
    const std::size_t carried = carried_cr_ ? 1 : 0;
    if (carried_cr_) block_[0] = '\r';
    carried_cr_ = false;
    const long count = input_.Read(block_ + carried, sizeof block_ - carried);
    begin_ = 0;
    if (count <= 0) {
      ended_ = true;
      failed_ = count < 0;
      end_ = carried;
      return end_ > 0;
    }
    const TextModeBlock block =
        ApplyTextMode(rules_, block_, carried + static_cast<std::size_t>(count));
    end_ = block.size;
    ended_ = block.ended;
    if (rules_ != TextModeRules::kNone && !ended_ && end_ > 0 && block_[end_ - 1] == '\r') {
      carried_cr_ = true;
      --end_;
    }
    if (end_ > 0) return true;
  }
  return false;
}

template bool LineReader::ReadInto(std::wstring& line);

}  // namespace corvane
