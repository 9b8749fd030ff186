// Several long-lived hosts on one gallery file (named in two spellings), and on the library gallery with
// its announcements: every item each of them adds is there afterwards, no lock file is left, and a host
// that only reads writes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "hosts/galhost/tests/galhost_fixture.h"

using galhost_test::Environment;
using galhost_test::run_galhost;
using galhost_test::ServingHost;

namespace {

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> item_names(const std::vector<std::string>& lines) {
  std::set<std::string> names;
  for (const auto& l : lines) {
    auto at = l.find(" name=\"");
    if (l.rfind("item \\F ", 0) == 0 && at != std::string::npos)
      names.insert(l.substr(at + 7, l.find('"', at + 7) - at - 7));
  }
  return names;
}

}  // namespace

TEST(GalhostSharing, LongLivedHostsAddingToOneFileLoseNothing) {
  constexpr int kAdds = 40;
  for (const bool library : {false, true}) {
    for (const int hosts : {2, 8}) {
      SCOPED_TRACE((library ? "library, " : "file, ") + std::to_string(hosts) + " hosts");
      Environment env;
      std::string file = (env.settings / "shared.gal").string();
      if (library) {
        auto r = run_galhost(env, {"library", ";", "mkdir", "F"});
        ASSERT_EQ(r.status, 0) << joined(r.lines);
        file = run_galhost(env, {"library-path"}).lines.at(0).substr(13);
      } else {
        ASSERT_EQ(run_galhost(env, {"create", "Shared", file, ";", "mkdir", "F"}).status, 0);
      }
      // Every other host names the file another way: one file, one lock, however it is spelled.
      const std::string spelled_otherwise = (env.settings / ".." / "settings" / "." / "shared.gal").string();
      std::vector<std::unique_ptr<ServingHost>> running;
      for (int h = 0; h < hosts; ++h) {
        running.push_back(std::make_unique<ServingHost>(env));
        auto opened = running.back()->ask(library ? "library" : "open " + (h % 2 ? spelled_otherwise : file));
        ASSERT_FALSE(opened.empty());
        ASSERT_EQ(opened[0].rfind("gallery ", 0), 0u) << joined(opened);
      }
      // The hosts take turns line by line, each without waiting for the others' answers.
      for (int i = 0; i < kAdds; ++i)
        for (int h = 0; h < hosts; ++h) running[h]->send("add F h" + std::to_string(h) + "-" + std::to_string(i));
      for (int h = 0; h < hosts; ++h) {
        for (int i = 0; i < kAdds; ++i)
          ASSERT_NE(running[h]->await("item ", std::chrono::seconds(60)), "")
              << h << " " << joined(running[h]->skipped);
        running[h]->send("quit");
      }
      running.clear();
      auto listed = run_galhost(env, {"open", file, ";", "list", "F"});
      ASSERT_EQ(listed.status, 0) << joined(listed.lines);
      EXPECT_EQ(item_names(listed.lines).size(), std::size_t(hosts * kAdds)) << joined(listed.lines);
      // The lock files went with their last users.
      for (const auto& e : std::filesystem::directory_iterator(env.runtime / "kestrix")) ADD_FAILURE() << e.path();
    }
  }
}

// Hosts started one after another from several places, each naming the file its own way: an open waits
// for another process's save of the same file instead of failing with 4003.
TEST(GalhostSharing, OneFileUnderTwoSpellingsIsOneLock) {
  constexpr int kPlaces = 4, kAddsEach = 15;
  Environment env;
  const std::string file = (env.settings / "spelled.gal").string();
  const std::string spellings[] = {file, (env.settings / ".." / "settings" / "." / "spelled.gal").string()};
  ASSERT_EQ(run_galhost(env, {"create", "Spelled", file, ";", "mkdir", "F"}).status, 0);
  std::vector<std::string> failures[kPlaces];
  std::vector<std::thread> places;
  for (int p = 0; p < kPlaces; ++p)
    places.emplace_back([&, p] {
      for (int i = 0; i < kAddsEach; ++i) {
        const std::string name = "p" + std::to_string(p) + "-" + std::to_string(i);
        auto r = run_galhost(env, {"open", spellings[p % 2], ";", "add", "F", name});
        if (r.status != 0) failures[p].push_back(name + ": " + joined(r.lines));
      }
    });
  for (auto& t : places) t.join();
  for (const auto& f : failures) EXPECT_TRUE(f.empty()) << f.size() << " adds failed, first: " << f.front();
  auto listed = run_galhost(env, {"open", file, ";", "list", "F"});
  EXPECT_EQ(item_names(listed.lines).size(), std::size_t(kPlaces * kAddsEach)) << joined(listed.lines);
}

// A host stopped (Ctrl-Z, a debugger) holds up no library add, not even the first after it stopped; when
// it runs on it has every item.
TEST(GalhostSharing, AStoppedHostHoldsUpNoLibraryAdd) {
  Environment env;
  ASSERT_EQ(run_galhost(env, {"library", ";", "mkdir", "F"}).status, 0);
  ServingHost adder(env), stopped(env);
  for (ServingHost* h : {&adder, &stopped}) {
    h->send("library");
    ASSERT_NE(h->await("gallery "), "") << joined(h->skipped);
  }
  ::kill(stopped.pid(), SIGSTOP);
  adder.send("add F first");
  ASSERT_NE(adder.await("item ", std::chrono::seconds(4)), "") << "the first add waited for the stopped host";
  adder.send("add F second");
  EXPECT_NE(adder.await("item ", std::chrono::seconds(4)), "") << "the second add waited for the stopped host";
  ::kill(stopped.pid(), SIGCONT);
  // Running on, it hears what was announced while it was stopped, and the library has both items.
  auto updates = [](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find("notify \"Treasure Window File Update\"", at)) != std::string::npos; ++at)
      ++n;
    return n;
  };
  std::string heard;
  for (int i = 0; i < 50 && updates(heard) < 2; ++i) heard += joined(stopped.ask("dispatch 100"));
  EXPECT_GE(updates(heard), 2u) << heard;
  stopped.send("quit");
  adder.send("quit");
  EXPECT_EQ(item_names(run_galhost(env, {"library", ";", "list", "F"}).lines),
            (std::set<std::string>{"first", "second"}));
}

TEST(GalhostSharing, AHostThatOnlyReadsWritesNothing) {
  Environment env;
  const std::string file = (env.settings / "read.gal").string();
  ASSERT_EQ(run_galhost(env, {"create", "Read", file, ";", "add", "F", "one", ";", "add", "F", "two"}).status, 0);
  const std::string before = file_bytes(file);
  ServingHost reader(env);
  ASSERT_FALSE(reader.ask("open " + file).empty());
  EXPECT_EQ(item_names(reader.ask("list")).size(), 2u);
  // Meanwhile another host adds an item; the reader ending must not take it away.
  ASSERT_EQ(run_galhost(env, {"open", file, ";", "add", "F", "three"}).status, 0);
  const std::string changed = file_bytes(file);
  EXPECT_NE(changed, before);
  reader.ask("current");
  reader.send("quit");
  reader.await("never", std::chrono::milliseconds(500));
  EXPECT_EQ(file_bytes(file), changed);
  EXPECT_EQ(item_names(run_galhost(env, {"open", file, ";", "list"}).lines).size(), 3u);
}

TEST(GalhostSharing, AChangeThatCannotStandIsReportedAndTheOthersKept) {
  Environment env;
  const std::string file = (env.settings / "both.gal").string();
  ASSERT_EQ(run_galhost(env, {"create", "Both", file, ";", "add", "F", "one", ";", "add", "G", "two"}).status, 0);
  ServingHost host(env);
  ASSERT_FALSE(host.ask("open " + file).empty());
  ASSERT_EQ(host.ask("add F late batch"), (std::vector<std::string>{"item 1"}));  // in memory only
  // Meanwhile another host removes the folder, and adds beside it.
  ASSERT_EQ(run_galhost(env, {"open", file, ";", "rmdir", "F", ";", "add", "G", "three"}).status, 0);
  auto saved = host.ask("save");
  EXPECT_NE(joined(saved).find("conflict folder \\F was removed by another program"), std::string::npos)
      << joined(saved);
  host.send("quit");
  auto listed = run_galhost(env, {"open", file, ";", "list"});
  const std::string all = joined(listed.lines);
  EXPECT_EQ(all.find("folder \\F "), std::string::npos) << all;
  EXPECT_NE(all.find("name=\"two\""), std::string::npos) << all;
  EXPECT_NE(all.find("name=\"three\""), std::string::npos) << all;
}

TEST(GalhostSharing, FoldersOthersCanWriteStopTheHostWithTheirMessage) {
  {
    Environment env;
    ASSERT_EQ(::mkdir((env.runtime / "kestrix").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((env.runtime / "kestrix").c_str(), 0777), 0);
    const std::string file = (env.settings / "x.gal").string();
    auto r = run_galhost(env, {"create", "X", file});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(joined(r.lines).find("kestrix: refusing the lock folder " + (env.runtime / "kestrix").string() +
                                   ": others can write into it"),
              std::string::npos)
        << joined(r.lines);
    EXPECT_FALSE(std::filesystem::exists(file));  // nothing done without the lock
  }
  {
    Environment env;
    ASSERT_EQ(::chmod(env.settings.c_str(), 0777), 0);
    auto r = run_galhost(env, {"library-path"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(joined(r.lines).find("kestrix: refusing the settings folder " + env.settings.string() +
                                   ": others can write into it"),
              std::string::npos)
        << joined(r.lines);
  }
}
