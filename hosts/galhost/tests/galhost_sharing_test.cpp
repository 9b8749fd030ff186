// Several long-lived hosts on one gallery file (named in two spellings), and on the library gallery with
// its announcements: every item each of them adds is there afterwards, no lock file is left, and a host
// that only reads writes nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "hosts/galhost/tests/galhost_fixture.h"

using galhost_test::Environment;
using galhost_test::file_bytes;
using galhost_test::joined;
using galhost_test::run_galhost;
using galhost_test::ServingHost;
using galhost_test::write_noise;

namespace {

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

// Adders and readers on one gallery at once, each a program of its own: an open waits for another
// program's save or read of the file instead of failing, so no run fails and every item is there.
TEST(GalhostSharing, AddersAndReadersAtOnceAllSucceed) {
  constexpr int kAdds = 30, kReads = 45;
  Environment env;
  const std::string file = (env.settings / "busy.gal").string();
  const std::string box = (env.settings / "box.bin").string();
  write_noise(box, 300000);  // saves and reads that take a moment
  ASSERT_EQ(run_galhost(env, {"create", "Busy", file, ";", "mkdir", "F"}).status, 0);
  std::vector<std::string> failures[4];
  std::vector<std::thread> programs;
  for (int p = 0; p < 4; ++p)
    programs.emplace_back([&, p] {
      for (int i = 0; i < (p < 2 ? kAdds : kReads); ++i) {
        const std::string name = "p" + std::to_string(p) + "-" + std::to_string(i);
        auto r = p < 2 ? run_galhost(env, {"open", file, ";", "add", "F", name, "blackbox=" + box})
                       : run_galhost(env, {"open", file, ";", "list"});
        if (r.status != 0) failures[p].push_back(name + ": " + joined(r.lines));
      }
    });
  for (auto& t : programs) t.join();
  for (const auto& f : failures) EXPECT_TRUE(f.empty()) << f.size() << " runs failed, first: " << f.front();
  auto listed = run_galhost(env, {"open", file, ";", "list", "F"});
  EXPECT_EQ(item_names(listed.lines).size(), std::size_t(2 * kAdds)) << joined(listed.lines);
}

// Hosts killed while on the announcement bus leave their sockets behind; the next host to start removes
// them, and a host that ends removes its own.
TEST(GalhostSharing, SocketsOfKilledHostsAreRemovedByTheNextHost) {
  constexpr int kKilled = 8;
  Environment env;
  const std::filesystem::path bus = env.runtime / "kestrix-bus";
  auto sockets = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(bus)) n += e.path().extension() == ".sock";
    return n;
  };
  {
    std::vector<std::unique_ptr<ServingHost>> hosts;
    for (int i = 0; i < kKilled; ++i) hosts.push_back(std::make_unique<ServingHost>(env));
    for (auto& h : hosts) ::kill(h->pid(), SIGKILL);
  }  // each reaped: its process id names no process
  EXPECT_EQ(sockets(), kKilled);
  ServingHost next(env);
  EXPECT_EQ(sockets(), 1);
  next.send("quit");
  for (int i = 0; i < 250 && sockets() != 0; ++i) ::usleep(20000);
  EXPECT_EQ(sockets(), 0);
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

namespace {

// Whether the process holds a flock now, as the system's lock list says.
bool holds_a_flock(pid_t pid) {
  std::ifstream in("/proc/locks");
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string number, kind, mode, access;
    pid_t holder = 0;
    if (fields >> number >> kind >> mode >> access >> holder && kind == "FLOCK" && holder == pid) return true;
  }
  return false;
}

}  // namespace

// A host stopped while it holds the file (half-way through saving a large item, or holding it open) is
// not waited for to the end of the wait: another host's add fails after a moment with the reason, and
// leaves nothing behind that its next save would write; tried again once the first runs on, it is
// written once.
TEST(GalhostSharing, AStoppedHolderIsReportedAndTheFailedAddLeavesNothingBehind) {
  for (const bool saving : {true, false}) {
    SCOPED_TRACE(saving ? "stopped while saving" : "stopped while holding the file open");
    Environment env;
    const std::string file = (env.settings / "held.gal").string();
    const std::string box = (env.settings / "box.bin").string();
    write_noise(box, 24 << 20);
    ASSERT_EQ(run_galhost(env, {"create", "Held", file, ";", "mkdir", "F"}).status, 0);
    ServingHost stopped(env), other(env);
    for (ServingHost* h : {&stopped, &other}) ASSERT_EQ(h->ask("open " + file).at(0).rfind("gallery ", 0), 0u);
    if (saving) {
      stopped.send("add F big blackbox=" + box);
      for (int i = 0; i < 20000 && !holds_a_flock(stopped.pid()); ++i) ::usleep(500);
    } else {
      ASSERT_EQ(stopped.ask("hold"), (std::vector<std::string>{"ok"}));
    }
    ASSERT_TRUE(holds_a_flock(stopped.pid()));
    ::kill(stopped.pid(), SIGSTOP);
    other.send("add F small");
    const std::string refused = other.await("error ", std::chrono::seconds(9));
    EXPECT_NE(refused.find("error cannot add to F: gallery file is busy: " + file + " (held by process " +
                           std::to_string(stopped.pid()) + ", which is stopped)"),
              std::string::npos)
        << refused << "\n"
        << joined(other.skipped);
    ::kill(stopped.pid(), SIGCONT);
    if (saving) EXPECT_NE(stopped.await("item ", std::chrono::seconds(30)), "") << joined(stopped.skipped);
    else EXPECT_EQ(stopped.ask("release"), (std::vector<std::string>{"ok"}));
    // The refused add is not written by the next save.
    EXPECT_EQ(other.ask("save"), (std::vector<std::string>{"ok"}));
    std::set<std::string> expected = saving ? std::set<std::string>{"big"} : std::set<std::string>{};
    EXPECT_EQ(item_names(run_galhost(env, {"open", file, ";", "list", "F"}).lines), expected);
    auto again = other.ask("add F small");
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0].rfind("item ", 0), 0u) << joined(again);
    other.send("quit");
    stopped.send("quit");
    expected.insert("small");
    const auto listed = run_galhost(env, {"open", file, ";", "list", "F"});
    EXPECT_EQ(item_names(listed.lines), expected);
    std::size_t smalls = 0;
    for (const auto& l : listed.lines) smalls += l.find("name=\"small\"") != std::string::npos;
    EXPECT_EQ(smalls, 1u) << joined(listed.lines);
  }
}
