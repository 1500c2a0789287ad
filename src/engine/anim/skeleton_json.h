// Skeleton files: the JSON form of SkeletonData that the asset generator writes.
//
//   {
//     "parts": [
//       {"name": "body", "picture": "Balls/1/body", "pivot": [0.5, 0.5], "size": [0.3, 0.3],
//        "position": [0, 0], "rotation": 0, "scale": [1, 1], "tint": [1, 1, 1, 1]},
//       {"name": "glow", "parent": "body", "picture": "Balls/1/glow", "size": [0.5, 0.5]}
//     ],
//     "animations": {
//       "Idle": {"duration": 1.2, "parts": {
//         "glow": {"scale": [{"time": 0, "value": [1, 1], "curve": "smooth"},
//                            {"time": 0.6, "value": [1.15, 1.15], "curve": "smooth"},
//                            {"time": 1.2, "value": [1, 1]}],
//                  "tint":  [{"time": 0, "value": "#ffffffcc"}]}}}
//     }
//   }
//
// Parts are listed back to front; "parent" names an earlier part. Every part field but "name" is
// optional (pivot 0.5, 0.5; size 1, 1; setup pose at the origin, unrotated, scale 1, white).
// Keys hold "time" (seconds), "value" (position and scale [x, y], rotation in degrees, tint
// [r, g, b, a] in 0..1 or "#rrggbb" / "#rrggbbaa") and "curve" to the next key ("linear", the
// default, "stepped" or "smooth"). Unknown fields are ignored.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/skeleton_data.h"

namespace kubrelo {

class Resources;
class Log;

/// Parses a skeleton file's text. Null, with the reason in *error, when it is malformed or
/// inconsistent.
std::shared_ptr<SkeletonData> ParseSkeletonJson(std::string_view text, std::string name,
                                                std::string* error = nullptr);
/// Reads and parses a skeleton file; the skeleton is named after the file's stem.
std::shared_ptr<SkeletonData> LoadSkeletonJson(const std::filesystem::path& path,
                                               std::string* error = nullptr);
/// Registers every .json file under root as the SkeletonData resource named by its path below
/// root without the extension (<root>/Skeletons/Ball_1.json is "Skeletons/Ball_1"). A file that
/// cannot be read is logged and skipped. Returns how many were registered.
int LoadSkeletons(Resources& resources, const std::filesystem::path& root, Log& log);

}  // namespace kubrelo
