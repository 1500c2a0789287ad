// Rig files: the JSON form of SkeletonData that the asset generator writes (Balls/Ball_N.json).
//
//   {
//     "format": "kubrelo-rig", "version": 1, "name": "Ball_1",
//     "pixelsPerUnit": 400, "defaultAnimation": "Idle",
//     "parts": [
//       {"name": "root", "parent": "", "image": "", "pivot": [0.5, 0.5], "size": [0, 0],
//        "blend": "normal", "pos": [0, 0], "rot": 0, "scale": [1, 1], "tint": [1, 1, 1, 1]},
//       {"name": "glow", "parent": "root", "image": "Balls/Ball_1/glow", "size": [0.5, 0.5],
//        "blend": "add", ...}
//     ],
//     "animations": {
//       "Idle": {"duration": 1.2, "tracks": {
//         "glow": [{"t": 0, "pos": [0, 0], "rot": 0, "scale": [1, 1], "tint": [1, 1, 1, 0.8],
//                   "ease": "smooth"},
//                  {"t": 0.6, "scale": [1.15, 1.15], "ease": "linear"}]}}
//     }
//   }
//
// Parts are listed back to front; "parent" names an earlier part ("" or absent: the skeleton
// itself). Part fields other than "name" may be left out (no picture; pivot 0.5, 0.5; size 1, 1;
// "normal" blend; setup pose at the origin, unrotated, scale 1, white). A key has its time "t" in
// seconds and any of "pos", "rot" (degrees), "scale" and "tint" ([r, g, b] or [r, g, b, a] in
// 0..1); "ease" is the curve to the next key: "linear", "smooth" (the default) or "stepped".
// Unknown fields are ignored.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/skeleton_data.h"
#include "engine/core/result.h"

namespace kubrelo {

class Resources;
class Log;

/// Parses a rig file's text; fails with the reason when it is not a rig of a version this game
/// reads, or is malformed or inconsistent.
Result<std::shared_ptr<SkeletonData>> ParseSkeletonJson(std::string_view text);
/// Reads and parses a rig file.
Result<std::shared_ptr<SkeletonData>> LoadSkeletonJson(const std::filesystem::path& path);
/// Registers every rig file under root as the SkeletonData resource named by its path below root
/// without the extension (<root>/Balls/Ball_1.json is "Balls/Ball_1"). Other JSON files (not of
/// the rig format) are passed over; a rig that cannot be read is logged and skipped. Returns how
/// many were registered.
int LoadSkeletons(Resources& resources, const std::filesystem::path& root, Log& log);

}  // namespace kubrelo
