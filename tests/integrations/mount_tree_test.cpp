// The mount's tree and its picture cache, without FUSE: names follow the
// command's safe-name rules in extract's order, pictures/ is reserved and
// appears only where there are pictures, lookups find exactly the listed
// paths; the cache keeps to its byte limit, least recently used out first,
// and remembers sizes and failures after eviction.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/archive_access.h"
#include "kit/cz_writer.h"
#include "kit/pak_writer.h"
#include "kit/temp_file.h"
#include "mount_tree.h"
#include "output/output_names.h"
#include "picture_cache.h"

namespace {

using vesmar_mount::FindNode;
using vesmar_mount::MountTree;
using vesmar_mount::NodeKind;
using vesmar_mount::PictureCache;

std::vector<std::uint8_t> Picture() {
  kit::CzImage image;
  image.format = 3;
  image.width = 2;
  image.height = 2;
  image.bpp = 24;
  image.pixels.assign(12, 9);
  return kit::WriteCz(image);
}

std::vector<std::string> Names(const MountTree& tree, const std::vector<std::uint32_t>& nodes) {
  std::vector<std::string> names;
  for (std::uint32_t node : nodes) names.push_back(tree.nodes[node].name);
  return names;
}

struct Mounted {
  kit::TempDir dir;
  vesmar::api::Archive archive;
  MountTree tree;
};

void Build(const std::string& path, const kit::PakPlan& plan, Mounted& mounted) {
  std::string error;
  ASSERT_TRUE(vesmar::api::OpenArchive(mounted.dir.Write(path, kit::BuildPak(plan)),
                                       mounted.archive, error))
      << error;
  vesmar_mount::BuildMountTree(mounted.archive, mounted.tree);
}

TEST(MountTree, NamesFollowExtractAndThePicturesFolderIsReserved) {
  kit::PakPlan plan;
  plan.entries = {{"pictures", kit::Bytes("an entry that would hide the folder")},
                  {"Face", Picture()},
                  {"face", Picture()},
                  {"notes.txt", kit::Bytes("text entries stay raw only")},
                  {"../escape", kit::Bytes("a name that is no file name here")}};
  Mounted m;
  Build("mixed.pak", plan, m);
  const MountTree& tree = m.tree;
  ASSERT_TRUE(tree.hasPicturesFolder);
  // The root: the folder, then every entry as a registry claims it after it.
  vesmar_cli::NameRegistry root;
  std::vector<std::string> expected = {root.Claim("pictures")};
  for (const auto& entry : m.archive.entries) {
    expected.push_back(root.Claim(vesmar_cli::SafeFileName(entry.name)));
  }
  EXPECT_EQ(Names(tree, tree.rootFiles), expected);
  EXPECT_EQ(expected[0], "pictures");
  EXPECT_NE(expected[1].substr(0, 9), "pictures");  // the entry gave way
  // pictures/: only the two pictures, as extract --png --as bmpA names them.
  vesmar_cli::NameRegistry pictures;
  std::vector<std::string> pictureNames;
  for (const auto& entry : m.archive.entries) {
    if (!entry.picture) {
      pictures.Claim(vesmar_cli::SafeFileName(entry.name));
      continue;
    }
    pictureNames.push_back(
        pictures.Claim(vesmar_cli::SafeFileName(vesmar_cli::StemOf(entry.name) + ".png")));
  }
  ASSERT_EQ(pictureNames.size(), 2u);
  EXPECT_NE(pictureNames[0], pictureNames[1]);  // Face and face differ only in case
  EXPECT_EQ(Names(tree, tree.pictureFiles), pictureNames);
  EXPECT_TRUE(m.archive.virtualPictures.empty());

  // Lookups: every listed path, nothing else.
  EXPECT_EQ(FindNode(tree, "/")->kind, NodeKind::Folder);
  EXPECT_EQ(FindNode(tree, "/pictures")->kind, NodeKind::Folder);
  for (std::uint32_t node : tree.rootFiles) {
    EXPECT_EQ(FindNode(tree, ("/" + tree.nodes[node].name).c_str()), &tree.nodes[node]);
  }
  const auto* picture = FindNode(tree, ("/pictures/" + pictureNames[1]).c_str());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->kind, NodeKind::Picture);
  EXPECT_FALSE(tree.pictures[picture->picture].isVirtual);
  EXPECT_EQ(tree.pictures[picture->picture].number, 2u);
  const auto* notes = FindNode(tree, ("/" + expected[4]).c_str());
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->size, m.archive.entries[3].size);
  for (const char* missing : {"/pictures/", "/nothing", "", "/pictures/Face.CZ3", "pictures"}) {
    EXPECT_EQ(FindNode(tree, missing), nullptr) << missing;
  }
  EXPECT_EQ(FindNode(tree, nullptr), nullptr);
}

TEST(MountTree, NoPicturesNoFolderAndVirtualPicturesAfterTheEntries) {
  kit::PakPlan sounds;
  sounds.entries = {{"voice", kit::OggPak(std::vector<std::uint8_t>(30, 1))}};
  Mounted plain;
  Build("audio.pak", sounds, plain);
  EXPECT_FALSE(plain.tree.hasPicturesFolder);
  EXPECT_EQ(plain.tree.rootFiles.size(), 1u);
  EXPECT_EQ(FindNode(plain.tree, "/pictures"), nullptr);

  kit::PakPlan title;
  title.entries = {{"fgay02b", Picture()}};
  Mounted recognised;
  Build("eventcg.pak", title, recognised);
  const auto& virtuals = recognised.archive.virtualPictures;
  ASSERT_FALSE(virtuals.empty());
  const MountTree& tree = recognised.tree;
  ASSERT_EQ(tree.pictureFiles.size(), 1 + virtuals.size());
  for (std::size_t i = 0; i < virtuals.size(); ++i) {
    const auto& node = tree.nodes[tree.pictureFiles[1 + i]];
    EXPECT_EQ(node.name, vesmar_cli::SafeFileName(vesmar_cli::StemOf(virtuals[i].name) + ".png"));
    EXPECT_TRUE(tree.pictures[node.picture].isVirtual);
    EXPECT_EQ(tree.pictures[node.picture].number, i);
  }
}

vesmar_mount::PngBytes Png(std::size_t size) {
  return std::make_shared<const std::vector<std::uint8_t>>(size, 0x42);
}

TEST(PictureCache, KeepsToItsLimitLeastRecentlyUsedOutFirst) {
  PictureCache cache(100, 6);
  cache.Insert(0, Png(40));
  cache.Insert(1, Png(40));
  EXPECT_NE(cache.Find(0), nullptr);  // 0 is now the most recent
  cache.Insert(2, Png(40));           // 1 goes
  EXPECT_EQ(cache.Find(1), nullptr);
  EXPECT_NE(cache.Find(0), nullptr);
  EXPECT_NE(cache.Find(2), nullptr);
  EXPECT_EQ(cache.HeldBytes(), 80u);
  cache.Insert(3, Png(101));  // alone above the limit: served, never kept
  EXPECT_EQ(cache.Find(3), nullptr);
  EXPECT_EQ(cache.HeldBytes(), 80u);
  // Sizes outlive the cached bytes.
  std::uint64_t size = 0;
  ASSERT_TRUE(cache.KnownSize(1, size));
  EXPECT_EQ(size, 40u);
  ASSERT_TRUE(cache.KnownSize(3, size));
  EXPECT_EQ(size, 101u);
  EXPECT_FALSE(cache.KnownSize(4, size));
  EXPECT_FALSE(cache.KnownSize(99, size));
  // A reference held by an open file survives eviction.
  const vesmar_mount::PngBytes held = cache.Find(0);
  cache.Insert(4, Png(100));
  EXPECT_EQ(cache.Find(0), nullptr);
  EXPECT_EQ(held->size(), 40u);
  EXPECT_EQ(cache.HeldBytes(), 100u);
  cache.MarkFailed(5);
  EXPECT_TRUE(cache.HasFailed(5));
  EXPECT_FALSE(cache.HasFailed(4));
  EXPECT_FALSE(cache.KnownSize(5, size));

  PictureCache none(0, 1);
  none.Insert(0, Png(1));
  EXPECT_EQ(none.Find(0), nullptr);
  EXPECT_TRUE(none.KnownSize(0, size));
}

}  // namespace
