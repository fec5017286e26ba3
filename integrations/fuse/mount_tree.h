// The folder a mounted archive shows: every stored entry under the name
// `vesmar extract` gives its file, and pictures/ with every CZ entry and
// virtual picture under the name `extract --png --as bmpA --virtual` gives it.
// Built once per mount from the opened archive; no FUSE here.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "api/archive_access.h"
#include "api/picture_access.h"

namespace vesmar_mount {

inline constexpr const char* kPicturesFolder = "pictures";

enum class NodeKind { Folder, RawEntry, Picture };

struct MountNode {
  NodeKind kind = NodeKind::Folder;
  std::string name;           // one path component
  std::uint32_t entry = 0;    // RawEntry: index into the archive's entries
  std::uint64_t size = 0;     // RawEntry: exact bytes
  std::uint32_t picture = 0;  // Picture: index into MountTree::pictures
};

struct MountTree {
  std::vector<MountNode> nodes;                   // 0 is the root, 1 pictures/ when there is one
  std::vector<std::uint32_t> rootFiles;           // nodes in the root, listing order
  std::vector<std::uint32_t> pictureFiles;        // nodes in pictures/, listing order
  std::vector<vesmar::api::PictureRef> pictures;  // what each Picture node decodes
  std::unordered_map<std::string, std::uint32_t> byPath;  // "/a.txt", "/pictures/b.png"
  bool hasPicturesFolder = false;
};

void BuildMountTree(const vesmar::api::Archive& archive, MountTree& tree);

// The node at an absolute path ("/" is the root); null when there is none.
const MountNode* FindNode(const MountTree& tree, const char* path);

}  // namespace vesmar_mount
