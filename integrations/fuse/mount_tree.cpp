// Naming a mount's files with the command's own safe-name rules, in the
// order extract claims them, so each file under the mount has the name and
// bytes of the file extract writes.
#include "mount_tree.h"

#include "output/output_names.h"

namespace vesmar_mount {
namespace {

std::uint32_t AddNode(MountTree& tree, MountNode node) {
  tree.nodes.push_back(std::move(node));
  return static_cast<std::uint32_t>(tree.nodes.size() - 1);
}

}  // namespace

void BuildMountTree(const vesmar::api::Archive& archive, MountTree& tree) {
  tree = MountTree{};
  AddNode(tree, {NodeKind::Folder, "", 0, 0, 0});
  tree.byPath.emplace("/", 0);
  bool anyPicture = !archive.virtualPictures.empty();
  for (const vesmar::api::ArchiveEntry& entry : archive.entries) anyPicture |= entry.picture;

  // The root: raw entries as `extract ARCHIVE` names them. The pictures folder
  // is claimed first, so no entry can hide it.
  vesmar_cli::NameRegistry rootNames;
  if (anyPicture) {
    tree.hasPicturesFolder = true;
    const std::string folder = rootNames.Claim(kPicturesFolder);
    tree.rootFiles.push_back(AddNode(tree, {NodeKind::Folder, folder, 0, 0, 0}));
    tree.byPath.emplace("/" + folder, 1);
  }
  for (const vesmar::api::ArchiveEntry& entry : archive.entries) {
    const std::string name = rootNames.Claim(vesmar_cli::SafeFileName(entry.name));
    const std::uint32_t node =
        AddNode(tree, {NodeKind::RawEntry, name, entry.index, entry.size, 0});
    tree.rootFiles.push_back(node);
    tree.byPath.emplace("/" + name, node);
  }
  if (!anyPicture) return;

  // pictures/: as `extract --png --as bmpA --virtual` names them, entries that
  // stay raw claiming their names too, then the virtual pictures.
  vesmar_cli::NameRegistry pictureNames;
  auto addPicture = [&](const std::string& name, vesmar::api::PictureRef ref) {
    const auto picture = static_cast<std::uint32_t>(tree.pictures.size());
    tree.pictures.push_back(ref);
    const std::uint32_t node = AddNode(tree, {NodeKind::Picture, name, 0, 0, picture});
    tree.pictureFiles.push_back(node);
    tree.byPath.emplace("/" + tree.nodes[1].name + "/" + name, node);
  };
  for (const vesmar::api::ArchiveEntry& entry : archive.entries) {
    if (!entry.picture) {
      pictureNames.Claim(vesmar_cli::SafeFileName(entry.name));
      continue;
    }
    addPicture(
        pictureNames.Claim(vesmar_cli::SafeFileName(vesmar_cli::StemOf(entry.name) + ".png")),
        {false, entry.index});
  }
  for (std::uint32_t i = 0; i < archive.virtualPictures.size(); ++i) {
    const std::string& name = archive.virtualPictures[i].name;
    addPicture(pictureNames.Claim(vesmar_cli::SafeFileName(vesmar_cli::StemOf(name) + ".png")),
               {true, i});
  }
}

const MountNode* FindNode(const MountTree& tree, const char* path) {
  if (path == nullptr) return nullptr;
  const auto found = tree.byPath.find(path);
  return found == tree.byPath.end() ? nullptr : &tree.nodes[found->second];
}

}  // namespace vesmar_mount
