// The AppUserModelIds that Windows never accepts: empty, longer than 128 characters, or holding a
// space. corvane-delete refuses such an id before it calls the Shell; the checker's --appid
// reports the last two (the tool itself hands every id on unchanged).
#pragma once

#include <cstddef>
#include <string_view>

namespace corvane {

// The documented limit of an AppUserModelId.
inline constexpr std::size_t kMaxAppIdLength = 128;

inline bool AppIdTooLong(std::wstring_view app_id) { return app_id.size() > kMaxAppIdLength; }

inline bool AppIdHasSpace(std::wstring_view app_id) {
  return app_id.find(L' ') != std::wstring_view::npos;
}

// Whether Windows accepts the id at all.
inline bool IsAcceptedAppId(std::wstring_view app_id) {
  return !app_id.empty() && !AppIdTooLong(app_id) && !AppIdHasSpace(app_id);
}

}  // namespace corvane
