// The checker's command line: its options, their defaults, and the usage text.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "checker/rules.h"
#include "platform/console.h"

namespace corvane {

enum class OutputForm { kText, kJson, kGithub, kSarif };

// The least severity that makes the exit status 1; kNever makes it always 0.
enum class FailOn { kError, kWarning, kNote, kNever };

// Whether the text form is coloured: kAuto on a terminal that takes colour, unless NO_COLOR is set.
enum class Colour { kAuto, kAlways, kNever };

struct CheckOptions {
  // The lists in the order named; "-" for standard input, as when none is named.
  std::vector<std::wstring> lists;
  bool has_app_id = false;
  std::wstring app_id;
  std::size_t slots = 10;
  OutputForm form = OutputForm::kText;
  std::wstring svg_file;
  FailOn fail_on = FailOn::kError;
  // The rules that --ignore named, each checked to exist as the options were read.
  std::vector<const Rule*> ignored;
  Colour colour = Colour::kAuto;
  bool removed = false;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name. On wrong usage returns false with `error` set to
// one line saying what is wrong.
bool ParseCheckOptions(std::span<const std::wstring> arguments, CheckOptions& options,
                       std::string& error);

void WriteCheckUsage(TextOutput& output);

}  // namespace corvane
