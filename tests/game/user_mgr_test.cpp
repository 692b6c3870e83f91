/*
 * Tests of the player profile file and the save files it names, written and read by the user
 * manager. `profile_bytes` builds the file's bytes field by field, apart from the manager, so the
 * tests can give it exact, damaged or out-of-range files. The layout is a 64-byte header followed
 * by one 1088-byte record per user. Each test gets a fresh temporary user folder with
 * `profile.dat` in it and a cleared message list, so the player messages seen are its own. The
 * cases cover a first start, a round trip, damaged and unreadable files, mended values, adding and
 * removing users, save ownership, and a write whose temporary file is disturbed.
 */
#include "game/base/user_mgr.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/fake_app.h"
#include "common/odd_entries.h"
#include "common/test_support.h"
#include "engine/e_file.h"
#include "game/base/save_interface.h"
#include "platform/platform_os.h"

namespace {

// The player message expected exactly when a load refuses a damaged file, and never for a missing
// or clean one.
const char corrupted[] = "profile.dat was corrupted.\nSaved data was lost.";

// "profile.dat" bytes built here field by field, apart from the code under test.
struct profile_bytes {
  std::string bytes;

  // Little-endian, low byte first: 9 becomes 09 00 00 00.
  void u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += char(v >> (8 * i));
  }
  // Writes the float's bit pattern as it is, so a NaN reaches the file unchanged.
  void f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    u32(u);
  }
  // 20 units; a name of 20 units has no terminator.
  void name(const std::u16string& n) {
    // Each unit is written as two bytes, low byte first. Shorter names are padded with zero units
    // and longer ones are cut at 20.
    for (size_t i = 0; i < 20; ++i) {
      const char16_t c = i < n.size() ? n[i] : 0;
      bytes += char(c & 0xFF);
      bytes += char(c >> 8);
    }
  }
  // Header: tag, user count, active name (40 bytes), windowed, a fixed 1, music, sound, which
  // gives 4+4+40+4+4+4+4 = 64 bytes. Returns itself so records can be chained after it.
  profile_bytes& header(uint32_t tag, uint32_t count, const std::u16string& active, uint32_t windowed = 0,
                        float music = 0.7f, float sound = 0.5f) {
    u32(tag);
    u32(count);
    name(active);
    u32(windowed);
    u32(1);
    f32(music);
    f32(sound);
    return *this;
  }
  // Record: name (40 bytes), six 32-bit fields with the location third and the bookmark fifth, and
  // the save name padded with zeros to 1024 bytes. That gives 40+24+1024 = 1088 bytes.
  profile_bytes& user(const std::u16string& n, int32_t location = 0, int32_t bookmark = 0,
                      const std::string& save = "") {
    name(n);
    for (int32_t v : {1, 0, location, 2, bookmark, 3}) u32(uint32_t(v));
    std::string field = save;
    field.resize(1024, '\0');
    bytes += field;
    return *this;
  }
};

struct UserMgr : ::testing::Test {
  // The app looks for profiles and saves in a new temporary folder, so no test sees another test's
  // files.
  void SetUp() override {
    dir = test_support::temp_dir();
    app.set_user_folder_path(dir);
    path = dir + "profile.dat";
    test_support::clear_messages();
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& m : test_support::messages()) out.push_back(m.text);
    return out;
  }
  std::string dir, path;
  test_support::fake_app app;
};

TEST_F(UserMgr, FirstStartIsQuietAndWritesTheDefaultHeader) {
  s_user_mgr mgr(&app);
  // A missing file returns false and gives no message, as a first start should.
  EXPECT_FALSE(mgr.load(path.c_str()));
  EXPECT_TRUE(messages().empty());
  ASSERT_TRUE(mgr.save());
  // The default header: tag 9 and zero users, an empty active name, windowed 0, the fixed 1, then
  // 0.7f and 0.5f as 33 33 33 3f and 00 00 00 3f.
  std::string golden = std::string("\x09\0\0\0\0\0\0\0", 8) + std::string(40, '\0');
  golden += std::string("\0\0\0\0\x01\0\0\0\x33\x33\x33\x3f\0\0\0\x3f", 16);
  ASSERT_EQ(golden.size(), 64u);
  EXPECT_EQ(test_support::read_file(path), golden);
}

TEST_F(UserMgr, ThreeUsersRoundTripInTableOrder) {
  std::vector<std::u16string> table_order;
  {
    s_user_mgr mgr(&app);
    mgr.load(path.c_str());
    // A Cyrillic name and a name of 19 units, the longest that `add_user` accepts.
    for (const char16_t* name : {u"abc", u"Борис", u"nineteen_units_long"}) ASSERT_TRUE(mgr.add_user(name));
    s_user_struct* boris = mgr.find_user(u"Борис");
    boris->profile_initialised = 1;
    boris->difficulty = 1;
    boris->location = 3;
    boris->tutorial = 2;
    boris->bookmarks[0] = 4;
    boris->bookmarks[1] = 7;
    boris->set_save_name("save_42.sav");
    mgr.set_active_user(boris);
    mgr.m_header.windowed = 1;
    mgr.m_header.custom_cursors = 0;
    mgr.m_header.music_volume = 0.25f;
    ASSERT_TRUE(mgr.save());
    // The order in which the manager holds its users, which the bytes on disk must follow.
    for (const auto& entry : mgr.get_users()) table_order.push_back(entry.first);
  }
  const std::string bytes = test_support::read_file(path);
  // One header and three records: 64 + 3 × 1088 = 3328 bytes.
  ASSERT_EQ(bytes.size(), 64u + 3 * 1088u);

  s_user_mgr back(&app);
  ASSERT_TRUE(back.load(path.c_str()));
  EXPECT_TRUE(messages().empty());
  ASSERT_EQ(back.get_users().size(), 3u);
  EXPECT_EQ(back.m_header.user_count, 3u);
  EXPECT_EQ(back.m_header.windowed, 1u);
  EXPECT_EQ(back.m_header.custom_cursors, 0u);
  EXPECT_EQ(back.m_header.music_volume, 0.25f);
  // Never changed before the save, so the default 0.5 must survive the round trip.
  EXPECT_EQ(back.m_header.sound_volume, 0.5f);
  const s_user_struct* boris = back.get_active_user();
  ASSERT_NE(boris, nullptr);
  EXPECT_EQ(boris->get_name(), u"Борис");
  EXPECT_EQ(name_of(back.m_header.active_user), u"Борис");
  EXPECT_EQ(boris->profile_initialised, 1);
  EXPECT_EQ(boris->difficulty, 1);
  EXPECT_EQ(boris->location, 3);
  EXPECT_EQ(boris->tutorial, 2);
  EXPECT_EQ(boris->bookmarks[0], 4);
  EXPECT_EQ(boris->bookmarks[1], 7);
  EXPECT_EQ(boris->get_save_name(), "save_42.sav");
  EXPECT_NE(back.find_user(u"nineteen_units_long"), nullptr);

  // The records follow the writer's table order.
  for (size_t i = 0; i < table_order.size(); ++i) {
    std::u16string stored;
    for (size_t u = 0; u < 20; ++u) {
      // Record i starts at 64 + i × 1088 and unit u sits two bytes per unit into it; record 1,
      // unit 0 is at byte 1152. The name ends at the first zero unit.
      const size_t at = 64 + i * 1088 + 2 * u;
      const char16_t c = char16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
      if (!c) break;
      stored += c;
    }
    EXPECT_EQ(stored, table_order[i]) << "record " << i;
  }
}

TEST_F(UserMgr, DamagedFiles) {
  // One user `abc`, with windowed 1 and music 0.25 in the header, so the rows can tell whether the
  // header was kept.
  const std::string valid = profile_bytes().header(9, 1, u"abc", 1, 0.25f).user(u"abc").bytes;
  struct row {
    const char* what;
    std::string bytes;
    bool result;
    bool message;
    // These fields are what the manager shows after the load. A refused file leaves the defaults,
    // except where the header was already taken in, as in "size + 1".
    uint32_t windowed;  // the header in effect afterwards
    float music;
    size_t users;
    uint32_t user_count;
    const char16_t* active;  // null: no active user
  } rows[] = {
      {"0 bytes", "", false, false, 0, 0.7f, 0, 0, nullptr},
      {"63 bytes", valid.substr(0, 63), false, true, 0, 0.7f, 0, 0, nullptr},
      {"tag 8", profile_bytes().header(8, 1, u"abc", 1).user(u"abc").bytes, false, true, 0, 0.7f, 0, 0, nullptr},
      {"size + 1", valid + '\0', false, true, 1, 0.25f, 0, 1, nullptr},
      {"duplicate name", profile_bytes().header(9, 3, u"abc").user(u"abc").user(u"bob").user(u"abc", 2).bytes, true,
       false, 0, 0.7f, 2, 2, u"abc"},
      // The players stay; no one is active until one is chosen.
      {"unknown active user", profile_bytes().header(9, 1, u"zed").user(u"abc").bytes, true, false, 0, 0.7f, 1, 1,
       nullptr},
      {"eleven users", [] {
         profile_bytes p;
         p.header(9, 11, u"u0");
         for (int i = 0; i < 11; ++i) p.user(u"u" + std::u16string(1, char16_t('a' + i)));
         return p.bytes;
       }(), false, true, 0, 0.7f, 0, 11, nullptr},
      {"a record without a name", profile_bytes().header(9, 2, u"").user(u"").user(u"bob").bytes, true, false, 0,
       0.7f, 1, 1, nullptr},
      {"last user deleted", profile_bytes().header(9, 0, u"abc").bytes, true, false, 0, 0.7f, 0, 0, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    test_support::clear_messages();
    // Removes the copy kept by the previous row, so each row sees only its own `.bad` file.
    std::remove((path + ".bad").c_str());
    test_support::write_file(path, r.bytes);
    s_user_mgr mgr(&app);
    EXPECT_EQ(mgr.load(path.c_str()), r.result);
    EXPECT_EQ(messages(), r.message ? std::vector<std::string>{corrupted} : std::vector<std::string>{});
    EXPECT_EQ(mgr.m_header.windowed, r.windowed);
    EXPECT_EQ(mgr.m_header.music_volume, r.music);
    EXPECT_EQ(mgr.get_users().size(), r.users);
    EXPECT_EQ(mgr.m_header.user_count, r.user_count);
    if (r.active) {
      ASSERT_NE(mgr.get_active_user(), nullptr);
      EXPECT_EQ(mgr.get_active_user()->get_name(), r.active);
    } else {
      EXPECT_EQ(mgr.get_active_user(), nullptr);
    }
    // A file the load refused is kept before the next write replaces it.
    EXPECT_EQ(test_support::read_file(path + ".bad"), r.message ? r.bytes : std::string());
  }
}

// Three damaged files in turn, each followed by the save the game makes. Earlier copies are not
// overwritten: the second becomes `.bad.1` and the third `.bad.2`.
TEST_F(UserMgr, EachDamagedFileIsKeptUnderANameOfItsOwn) {
  const std::string names[] = {path + ".bad", path + ".bad.1", path + ".bad.2"};
  for (int i = 0; i < 3; ++i) {
    const std::string damaged = "damaged profile number " + std::to_string(i);
    test_support::write_file(path, damaged);
    s_user_mgr mgr(&app);
    EXPECT_FALSE(mgr.load(path.c_str()));
    ASSERT_TRUE(mgr.save());  // the fresh profile the game writes after it
  }
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(test_support::read_file(names[i]), "damaged profile number " + std::to_string(i)) << names[i];
  EXPECT_EQ(messages(), std::vector<std::string>(3, corrupted));
}

TEST_F(UserMgr, AnActiveNameWithoutRecordIsNotWrittenBack) {
  // The active name `zed` has no record among `abc` and `bob`. The load succeeds, with no one
  // active, and the log says so.
  test_support::write_file(path, profile_bytes().header(9, 2, u"zed").user(u"abc").user(u"bob").bytes);
  s_user_mgr mgr(&app);
  const std::string log = test_support::logged([&] { EXPECT_TRUE(mgr.load(path.c_str())); });
  EXPECT_NE(log.find("the active user 'zed' has no record"), std::string::npos) << log;
  EXPECT_EQ(mgr.get_active_user(), nullptr);
  ASSERT_TRUE(mgr.save());
  s_user_mgr back(&app);
  ASSERT_TRUE(back.load(path.c_str()));
  EXPECT_EQ(back.get_users().size(), 2u);
  // The save writes an empty active name, so the next load is clean and leaves no `.bad` copy.
  EXPECT_EQ(name_of(back.m_header.active_user), u"");
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(e_engine::file_exists((path + ".bad").c_str()));
}

// A file that is there but cannot be read is no first start: it is kept as
// it is, the player hears of it, and no write replaces it.
TEST_F(UserMgr, AProfileThatCannotBeReadIsKeptAndNeverWritten) {
  const std::string unreadable_head = "profile.dat cannot be read (";
  // Points the global manager at the local one while checking, because `save_user_profiles` writes
  // through the global. It then restores the old pointer before looking at the file.
  auto expect_kept = [&](const std::function<void()>& check_file) {
    test_support::clear_messages();
    s_user_mgr mgr(&app);
    s_user_mgr* const before = g_user_mgr;
    g_user_mgr = &mgr;
    EXPECT_FALSE(mgr.load(path.c_str()));
    EXPECT_TRUE(mgr.keeps_unreadable());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].compare(0, unreadable_head.size(), unreadable_head), 0) << messages()[0];
    ASSERT_TRUE(mgr.add_user(u"abc"));
    // Both ways of writing refuse once the load found the file unreadable, even after a user was
    // added.
    EXPECT_FALSE(mgr.save());
    EXPECT_FALSE(save_user_profiles());
    EXPECT_EQ(messages().size(), 1u) << "told once, at the start";
    g_user_mgr = before;
    check_file();
    EXPECT_FALSE(e_engine::file_exists((path + ".tmp").c_str()));
    EXPECT_FALSE(e_engine::file_exists((path + ".bad").c_str()));
  };
  struct stat st;
  {
    SCOPED_TRACE("a pipe: the start does not wait for a writer");
    // The open must not block waiting for a writer on the pipe, or the test would hang. The pipe
    // is still a pipe afterwards.
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    expect_kept([&] { EXPECT_TRUE(lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode)); });
    std::remove(path.c_str());
  }
  // A link to an endless device and a link to a missing target. Each link is left in place with
  // its target unchanged.
  for (const char* target : {"/dev/zero", "missing_profile.dat"}) {
    SCOPED_TRACE(std::string("a link to ") + target);
    ASSERT_EQ(symlink(target, path.c_str()), 0);
    expect_kept([&] {
      char buffer[64] = {};
      EXPECT_TRUE(readlink(path.c_str(), buffer, sizeof buffer - 1) > 0 && std::string(buffer) == target);
    });
    std::remove(path.c_str());
  }
  {
    SCOPED_TRACE("a folder");
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    expect_kept([&] { EXPECT_TRUE(stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)); });
    rmdir(path.c_str());
  }
  {
    // Without read permission. The tests may run as root, who reads
    // anything: the load then runs in a child that has become "nobody".
    SCOPED_TRACE("no read permission");
    const std::string bytes = profile_bytes().header(9, 1, u"abc").user(u"abc").bytes;
    test_support::write_file(path, bytes);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    // Opens the folder to others, so that the unprivileged child reaches the file and fails only
    // on reading it.
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    if (geteuid() != 0) {
      expect_kept([&] {});
    } else {
      // As root every read succeeds, so the load runs in a forked child that has dropped to the
      // user and group 65534. The group is set first, since a process that has already given up
      // root can no longer change it. The child exits 2 if it could not drop, 1 if a check fails
      // and 0 if all pass.
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        test_support::clear_messages();
        s_user_mgr mgr(&app);
        const bool ok = !mgr.load(path.c_str()) && mgr.keeps_unreadable() && !mgr.save() &&
                        messages().size() == 1 && messages()[0].find("Permission denied") != std::string::npos;
        _exit(ok ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // Read permission is given back only to compare, and the bytes are unchanged.
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(test_support::read_file(path), bytes);
  }
}

TEST_F(UserMgr, ASaveFileBelongsToTheFirstRecordThatNamesIt) {
  // `abc` and `bob` both name `save_5.sav`. The first record keeps it and `bob` loses it, so one
  // save never belongs to two players.
  test_support::write_file(path, profile_bytes()
                                     .header(9, 3, u"bob")
                                     .user(u"abc", 0, 0, "save_5.sav")
                                     .user(u"bob", 0, 0, "save_5.sav")
                                     .user(u"cid", 0, 0, "save_6.sav")
                                     .bytes);
  s_user_mgr mgr(&app);
  const std::string log = test_support::logged([&] { EXPECT_TRUE(mgr.load(path.c_str())); });
  EXPECT_NE(log.find("user 'bob' names the save save_5.sav of an earlier user"), std::string::npos) << log;
  EXPECT_EQ(mgr.find_user(u"abc")->get_save_name(), "save_5.sav");
  EXPECT_EQ(mgr.find_user(u"bob")->get_save_name(), "");
  EXPECT_EQ(mgr.find_user(u"cid")->get_save_name(), "save_6.sav");
}

// The save files the profile on disk names stay while it names them: one
// dropped from a record goes once the profile written next no longer does.
TEST_F(UserMgr, ADroppedSaveGoesOnceTheProfileOnDiskNoLongerNamesIt) {
  // A dropped save that the profile on disk still names stays until a profile no longer naming it
  // is written. A save no profile on disk ever named goes at once.
  ASSERT_EQ(mkdir((dir + "saves").c_str(), 0755), 0);
  auto exists = [&](const char* name) { return e_engine::file_exists((dir + "saves/" + name).c_str()); };
  for (const char* name : {"save_1.sav", "save_2.sav", "save_3.sav"}) test_support::write_file(dir + "saves/" + name, "game");
  test_support::write_file(path, profile_bytes().header(9, 1, u"abc").user(u"abc", 0, 0, "save_1.sav").bytes);
  s_user_mgr mgr(&app);
  ASSERT_TRUE(mgr.load(path.c_str()));
  s_user_struct* abc = mgr.get_active_user();

  abc->set_save_name("save_2.sav");
  mgr.drop_save("save_1.sav");
  EXPECT_TRUE(exists("save_1.sav")) << "the profile on disk names it";
  abc->set_save_name("save_3.sav");
  mgr.drop_save("save_2.sav");
  EXPECT_FALSE(exists("save_2.sav")) << "no profile on disk ever named it";

  ASSERT_TRUE(mgr.save());
  EXPECT_FALSE(exists("save_1.sav"));
  EXPECT_TRUE(exists("save_3.sav"));
  abc->set_save_name("");
  ASSERT_TRUE(mgr.save());
  EXPECT_FALSE(exists("save_3.sav"));
}

TEST_F(UserMgr, ValuesOutOfRangeAreMendedOnRead) {
  profile_bytes p;
  // Windowed 7, a NaN music volume and sound 3.0 in the header. They come back as 0, the default
  // 0.7 and 1.0.
  p.header(9, 2, u"abc", 7, NAN, 3.0f);
  // Location 9 and bookmark -4 are set to 0. A save name that leads out of the saves folder is
  // cleared.
  p.user(u"abc", 9, -4, "..\\..\\profile\\profile.dat");
  // A name of 20 units fills the field with no terminator; it is read as its first 19 units.
  p.user(u"twenty_units_no_end!", 5, 2, "save_77.sav");
  test_support::write_file(path, p.bytes);
  s_user_mgr mgr(&app);
  std::string log = test_support::logged([&] { EXPECT_TRUE(mgr.load(path.c_str())); });
  EXPECT_EQ(mgr.m_header.windowed, 0u);
  EXPECT_EQ(mgr.m_header.music_volume, 0.7f);
  EXPECT_EQ(mgr.m_header.sound_volume, 1.0f);
  const s_user_struct* abc = mgr.find_user(u"abc");
  ASSERT_NE(abc, nullptr);
  EXPECT_EQ(abc->location, 0);
  EXPECT_EQ(abc->bookmarks[0], 0);
  EXPECT_EQ(abc->get_save_name(), "");
  // The name without terminator keeps 19 units; location 5 (closing slides) stands.
  const s_user_struct* cut = mgr.find_user(u"twenty_units_no_end");
  ASSERT_NE(cut, nullptr);
  EXPECT_EQ(cut->location, 5);
  EXPECT_EQ(cut->bookmarks[0], 2);
  EXPECT_EQ(cut->get_save_name(), "save_77.sav");
  EXPECT_NE(log.find("location 9, set to 0"), std::string::npos) << log;
  EXPECT_NE(log.find("names no save file"), std::string::npos) << log;
}

TEST_F(UserMgr, AddUserRefusesTakenAndOverlongNames) {
  s_user_mgr mgr(&app);
  ASSERT_TRUE(mgr.add_user(u"abc"));
  ASSERT_TRUE(mgr.add_user(u"Анна"));
  struct row {
    std::u16string name;
    bool added;
  } rows[] = {
      {u"ABC", false},      {u"aBc", false},   {u"АННА", false},  {u"аннА", false},
      {u"abd", true},       {u"", false},      {std::u16string(19, u'x'), true},
      {std::u16string(20, u'y'), false},       {std::u16string(u"a\0b", 3), false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.name.begin(), r.name.end()));
    const size_t before = mgr.get_users().size();
    EXPECT_EQ(mgr.add_user(r.name), r.added);
    EXPECT_EQ(mgr.get_users().size(), before + (r.added ? 1 : 0));
    if (r.added) {
      // A user just added becomes the active one, in the manager and in the header's name.
      EXPECT_EQ(mgr.get_active_user(), mgr.find_user(r.name));
      EXPECT_EQ(name_of(mgr.m_header.active_user), r.name);
    }
  }
  // Lookups are exact: only the stored spelling is found.
  EXPECT_EQ(mgr.find_user(u"ABC"), nullptr);
  EXPECT_NE(mgr.find_user(u"abc"), nullptr);
}

TEST_F(UserMgr, RemovingAUserDeletesItsSaveAndLeavesNoActiveUser) {
  s_user_mgr mgr(&app);
  mgr.load(path.c_str());
  ASSERT_TRUE(mgr.add_user(u"abc"));
  mgr.get_active_user()->set_save_name("save_5.sav");
  ASSERT_EQ(mkdir((dir + "saves").c_str(), 0755), 0);
  test_support::write_file(dir + "saves/save_5.sav", "game");
  test_support::write_file(dir + "saves/save_6.sav", "another user's game");

  // Removal is exact: the other spelling removes nothing.
  EXPECT_FALSE(mgr.remove_user(u"ABC"));
  EXPECT_TRUE(mgr.remove_user(u"abc"));
  EXPECT_EQ(mgr.get_active_user(), nullptr);
  EXPECT_EQ(name_of(mgr.m_header.active_user), u"");
  // Only the removed user's save is deleted; the other save stays.
  EXPECT_FALSE(e_engine::file_exists((dir + "saves/save_5.sav").c_str()));
  EXPECT_TRUE(e_engine::file_exists((dir + "saves/save_6.sav").c_str()));

  // What the game then writes loads again without a word.
  ASSERT_TRUE(mgr.save());
  s_user_mgr back(&app);
  EXPECT_TRUE(back.load(path.c_str()));
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(back.get_users().size(), 0u);
}

TEST_F(UserMgr, AFailedWriteKeepsTheOldFileAndSaysSo) {
  s_user_mgr mgr(&app);
  mgr.load(path.c_str());
  ASSERT_TRUE(mgr.add_user(u"abc"));
  ASSERT_TRUE(mgr.save());
  const std::string old = test_support::read_file(path);
  ASSERT_TRUE(mgr.add_user(u"bob"));
  // The complete temporary file is gone before its rename.
  platform::set_file_step_hook([](const char* step, const std::string& target) {
    if (std::string(step) == "rename") std::remove((target + ".tmp").c_str());
  });
  std::string log = test_support::logged([&] { EXPECT_FALSE(mgr.save()); });
  // Cleared again, so no later test renames through the hook.
  platform::set_file_step_hook(nullptr);
  EXPECT_NE(log.find("> cannot write the user profiles: " + path), std::string::npos) << log;
  // The old profile is still in place, byte for byte.
  EXPECT_EQ(test_support::read_file(path), old);
}

// A pipe at the temporary name neither stalls the write for good, a folder
// there does not fail it, and a link to nothing does not send it outside.
TEST_F(UserMgr, WhatStandsAtTheTemporaryNameIsReplaced) {
  for (const auto& entry : test_support::odd_entries) {
    SCOPED_TRACE(entry.what);
    s_user_mgr mgr(&app);
    mgr.load(path.c_str());
    // Names `pa`, `pb` and so on by the entry's index. Each round reloads the file the round
    // before wrote and adds one user, so the count grows round by round.
    ASSERT_TRUE(mgr.add_user(std::u16string(u"p") + char16_t(u'a' + (&entry - test_support::odd_entries))));
    const size_t count = mgr.get_users().size();
    const test_support::odd_entry_at odd(path + ".tmp", entry.kind);
    std::string log = test_support::logged([&] { EXPECT_TRUE(mgr.save()); });
    EXPECT_TRUE(odd.cleared());
    if (entry.kind == test_support::odd_entry::folder) {
      // A folder at the temporary name is moved aside and logged, not deleted.
      EXPECT_NE(log.find("moved aside to " + path + ".tmp.aside"), std::string::npos) << log;
    }
    s_user_mgr back(&app);
    ASSERT_TRUE(back.load(path.c_str()));
    // The reload finds every user, so the save went to the profile and not to wherever the odd
    // entry led.
    EXPECT_EQ(back.get_users().size(), count);
  }
  EXPECT_TRUE(messages().empty());
}

}  // namespace
