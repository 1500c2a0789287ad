// What the game and its services server agree on: the API's paths and limits. Version 1 of the
// API lives under /v1; a later version gets its own prefix and the old one keeps answering.
//
//   POST   /v1/accounts                {"name"}                       -> 201 {"accountId",
//   "secret", "name"} POST   /v1/sessions                {"accountId", "secret"}        -> 200
//   {"session", "name"} DELETE /v1/sessions                (Authorization: Bearer SESSION) -> 204
//   POST   /v1/reports                 {"leaderboard", "score", "recording" (base64),
//                                       "clientReportId"}             -> 202 {"reportId", "status"}
//   GET    /v1/reports/ID              (Authorization)                -> 200 {"reportId", "status",
//                                                                           "stage", "reason"}
//   GET    /v1/leaderboards/ID?span=all|daily|weekly  (Authorization optional)
//                                      -> 200 {"span", "top": [{"rank", "name", "score", "you"?}],
//                                              "around": [...], "player": {"rank", "score"} | null}
//   GET    /health                     -> 200 {"redis": "ok"} once Redis answers, else 503
//
// Every refusal is a 4xx (a 503 when Redis cannot be reached) with {"error": "<reason>"}.
#pragma once

#include <cstddef>

namespace kubrelo::services {

inline constexpr const char* kApiPrefix = "/v1";
/// A recording, decoded, is at most 1 MiB; a request body at most what that takes in base64
/// plus the other fields.
inline constexpr size_t kMaxRecordingBytes = 1 << 20;
inline constexpr size_t kMaxRequestBytes = kMaxRecordingBytes / 3 * 4 + 8192;
inline constexpr size_t kMaxNameBytes = 24;
inline constexpr size_t kMaxLeaderboardIdBytes = 64;
inline constexpr size_t kSecretBytes = 32;  // 256 bits
/// Rows of a board's top, and entries on each side of the player.
inline constexpr int kTopRows = 100;
inline constexpr int kAroundRows = 5;

}  // namespace kubrelo::services
