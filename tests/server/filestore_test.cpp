#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "filestore.h"
#include "testfiles.h"

namespace corvant::server {
namespace {

// A files root with one game, and a secret beside the root that no name may
// reach.
struct FileStoreTest : ::testing::Test {
  QTemporaryDir temp;
  QString root;
  void SetUp() override {
    root = temp.filePath("root");
    writeTestFile(temp.filePath("secret.txt"), "secret");
    writeTestFile(root + "/html/brenthal/Game/intro.scp", "intro");
    writeTestFile(root + "/html/brenthal/Game/caf\u00e9.scp", "cafe");
    writeTestFile(root + "/updates/list.txt", "a\n");
    QFile::link(temp.filePath("secret.txt"), root + "/html/brenthal/Game/out.txt");
    QFile::link(root + "/updates/list.txt", root + "/html/brenthal/Game/in.txt");
    QFile::link(temp.path(), root + "/html/brenthal/Escape");
  }
};

TEST_F(FileStoreTest, FindsFilesInsideTheRootByTheirWindows1252Names) {
  const FileStore store(root);
  EXPECT_TRUE(store.resolve("html/brenthal/Game/intro.scp"));
  EXPECT_TRUE(store.resolve("html/brenthal/Game/caf\xE9.scp"));
  EXPECT_TRUE(store.resolve("updates/list.txt"));
  EXPECT_TRUE(store.resolve("html/brenthal/Game/in.txt"));  // a link that stays inside
  EXPECT_TRUE(store.gameFolder("Game"));
}

TEST_F(FileStoreTest, RefusesEveryNameThatLeadsOutOrIsNotAPlainFile) {
  const FileStore store(root);
  const std::string refused[] = {
      "../secret.txt",
      "html/../../secret.txt",
      "html/brenthal/Game/../../../../secret.txt",
      "/etc/passwd",
      "html/brenthal/Game/out.txt",       // a link to a file outside
      "html/brenthal/Escape/secret.txt",  // a linked folder outside
      "html\\..\\..\\secret.txt",
      std::string("html/brenthal/Game/intro.scp\0.png", 33),
      "html/brenthal/Game",  // a folder
      "html//brenthal/Game/intro.scp",
      "./html/brenthal/Game/intro.scp",
      "",
      "html/brenthal/Game/missing.scp",
  };
  for (const std::string& name : refused) EXPECT_FALSE(store.resolve(name)) << name;
  for (const char* game : {"..", "../root", "Escape", "Game/..", "", "Missing"})
    EXPECT_FALSE(store.gameFolder(game)) << game;
}

TEST_F(FileStoreTest, ListsPlainFilesSortedWithWindows1252Names) {
  const FileStore store(root);
  const auto folder = store.gameFolder("Game");
  ASSERT_TRUE(folder);
  // out.txt leads out of the root and is left out, as a look-up refuses it.
  EXPECT_EQ(store.listFiles(*folder), (std::vector<std::string>{"caf\xE9.scp", "in.txt", "intro.scp"}));
}

TEST_F(FileStoreTest, DateTextIsDayMonthYearOfTheLastChangeInLocalTime) {
  const QString file = root + "/html/brenthal/Game/intro.scp";
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2021, 3, 5), QTime(12, 0)), QFileDevice::FileModificationTime));
  f.close();
  EXPECT_EQ(FileStore::dateText(file), "05/03/2021");
}

}  // namespace
}  // namespace corvant::server
