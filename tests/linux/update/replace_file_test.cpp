// The way the Linux launcher puts a new version in place: a whole file, tried under a temporary name, renamed over
// the old one.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "platform_linux/files.h"
#include "support/temp_dir.h"

namespace tarsel {
namespace {

namespace fs = std::filesystem;

size_t FilesIn(const fs::path& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& item : fs::directory_iterator(folder)) ++n;
  return n;
}

TEST(ReplaceFileWhole, PutsTheNewBytesUnderTheNameWithTheirMode) {
  test::TempDir folder("tarsel 更新");
  const fs::path file = folder.path() / "tarsel";
  test::WriteFileBytes(file, "the old program");
  const ino_t old_inode = fs::status(file).type() == fs::file_type::regular ? [&] {
    struct stat info {};
    stat(file.c_str(), &info);
    return info.st_ino;
  }() : 0;
  const std::string bytes(3 * 1024 * 1024 + 7, '\x7f');
  ReplaceFileWhole(file.string(), bytes, 0755);
  EXPECT_EQ(test::ReadFileBytes(file), bytes);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  // A new file, renamed into place: a program still running from the old one keeps it.
  EXPECT_NE(info.st_ino, old_inode);
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

TEST(ReplaceFileWhole, AFolderThatIsNotThereIsAnErrorAndLeavesNothing) {
  test::TempDir folder("tarsel 更新");
  const fs::path file = folder.path() / "gone" / "tarsel";
  try {
    ReplaceFileWhole(file.string(), "bytes", 0755);
    ADD_FAILURE() << "no error";
  } catch (const FileWriteError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("无法创建文件 \"" + file.string() + "\""), std::string::npos) << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
  }
  EXPECT_EQ(FilesIn(folder.path()), 0u);
}

TEST(ReplaceFileWhole, AFolderInTheWayOfTheNameIsAnErrorAndLeavesNoTemporaryFile) {
  test::TempDir folder("tarsel 更新");
  const fs::path file = folder.path() / "tarsel";
  fs::create_directories(file / "inside");
  EXPECT_THROW(ReplaceFileWhole(file.string(), "bytes", 0755), FileWriteError);
  EXPECT_TRUE(fs::is_directory(file / "inside"));
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

// The new program waits under a temporary name beside the old one, where it can be run before it takes the name;
// one that is not installed leaves nothing behind.
TEST(StagedFile, WaitsBesideTheNameAndIsGoneUnlessInstalled) {
  test::TempDir folder("tarsel 更新");
  const fs::path file = folder.path() / "tarsel";
  test::WriteFileBytes(file, "the old program");
  {
    StagedFile staged(file.string(), "#!/bin/sh\n", 0755);
    const fs::path temporary = staged.temporary_path();
    EXPECT_EQ(temporary.parent_path(), folder.path());
    EXPECT_EQ(test::ReadFileBytes(temporary), "#!/bin/sh\n");
    EXPECT_EQ(access(temporary.c_str(), X_OK), 0) << "it can be run from there";
    EXPECT_EQ(test::ReadFileBytes(file), "the old program");
  }
  EXPECT_EQ(test::ReadFileBytes(file), "the old program");
  EXPECT_EQ(FilesIn(folder.path()), 1u);

  {
    StagedFile staged(file.string(), "the new program", 0755);
    staged.Install();
  }
  EXPECT_EQ(test::ReadFileBytes(file), "the new program");
  EXPECT_EQ(FilesIn(folder.path()), 1u);
}

}  // namespace
}  // namespace tarsel
