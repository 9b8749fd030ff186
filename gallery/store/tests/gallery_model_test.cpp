/*
 * Checks the gallery tree in memory, without opening a gallery file. Folders and items go into a
 * parent through AddItem or AddFolder; the serialization tests then store the tree or a single
 * item in a byte vector through a GalleryArchive and load it into an empty object with the same
 * mode, because the mode decides what a record holds. The global callback, the item procedures and
 * the sort keys sit behind free functions and outlive a single test, so a test that registers a
 * callback or procedure takes it out again before it ends.
 */
#include <gtest/gtest.h>

#include "gallery/store/ck_folder.h"
#include "gallery/store/gallery_archive.h"
#include "gallery/store/host_callbacks.h"

using gallery::GalleryArchive;

namespace {

// The item comes from new and nothing here deletes it; each caller hands it to a folder's AddItem.
CKItem* named_item(const std::string& name, DWORD type = 1) {
  auto* item = new CKItem(name);
  item->SetItemType(type);
  return item;
}

std::vector<std::string> names(CKFolder& f) {
  std::vector<std::string> out;
  for (CKItem* i : *f.GetItemArray()) out.push_back(i->GetItemName());
  return out;
}

}  // namespace

// Pins the stored form byte by byte, so a change to field order or width fails here even when
// storing and loading still agree with each other. The second half loads the same bytes back.
TEST(GalleryModel, RootRecordBytesOfTwoItemsAndTwoFolders) {
  CKGallery root("R", 0, 0, 0);
  root.AddItem(named_item("a"), 1);
  root.AddItem(named_item("b"), 1);
  root.AddFolder(new CKFolder("F1", 0, 0, 0), 0);
  root.AddFolder(new CKFolder("F2", 0, 0, 0), 0);
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 0);
  root.FirstSerialize(ar);

  std::vector<std::uint8_t> expected = {1, 'R', 0, 0};  // name, subject, description
  auto dword = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) expected.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  dword(1);  // adopt: widened by the type of the items added
  dword(0), dword(0);
  dword(2), dword(2);     // item and sub-folder counts
  expected.push_back(0);  // link path
  dword(2), dword(0);     // next item-stream number, storage number
  // The list starts with a 16-bit count of 2. 0xFFFF then announces a class not yet met in this
  // archive, followed by its schema 1 and the length 6 of its name.
  for (std::uint8_t b : {2, 0, 0xFF, 0xFF, 1, 0, 6, 0}) expected.push_back(b);
  for (char c : std::string("CKItem")) expected.push_back(static_cast<std::uint8_t>(c));
  dword(0);  // first item's stream number
  // 0x8001, low byte first: the high bit marks a class already written, and the rest is its index.
  // Classes and objects share one numbering, in which CKItem took 1 and the first item 2.
  expected.push_back(0x01), expected.push_back(0x80);
  dword(1);
  for (std::uint8_t b : {2, 0, 0xFF, 0xFF, 1, 0, 8, 0}) expected.push_back(b);
  for (char c : std::string("CKFolder")) expected.push_back(static_cast<std::uint8_t>(c));
  // A sub-folder goes from its name straight to the five dwords, without the root's subject and
  // description. With both counts 0, no list follows, not even an empty count.
  auto folder = [&](const char* name) {
    expected.push_back(2);
    expected.push_back(static_cast<std::uint8_t>(name[0]));
    expected.push_back(static_cast<std::uint8_t>(name[1]));
    dword(0), dword(0), dword(0), dword(0), dword(0);
    expected.push_back(0);
    dword(0), dword(0);
  };
  folder("F1");
  // 0x8004 refers back to CKFolder: CKItem is 1, the two items are 2 and 3, so the new class got 4
  // and F1 got 5.
  expected.push_back(0x04), expected.push_back(0x80);
  folder("F2");
  EXPECT_EQ(bytes, expected);

  CKGallery back;
  auto in = GalleryArchive::loading(bytes, 0);
  back.FirstSerialize(in);
  EXPECT_EQ(in.remaining(), 0u);
  EXPECT_EQ(back.GetFolderName(), "R");
  EXPECT_EQ(back.GetItemsCount(), 2u);
  ASSERT_EQ(back.GetItemArray()->size(), 2u);
  EXPECT_EQ((*back.GetItemArray())[1]->GetNumber(), 1u);
  ASSERT_EQ(back.GetFolderList()->size(), 2u);
  EXPECT_EQ((*back.GetFolderList())[1]->GetFolderName(), "F2");
  // The stored bytes hold no parent, so loading has to set the pointer itself.
  EXPECT_EQ((*back.GetFolderList())[1]->GetParent(), &back);
}

// A removed item's stream number is not handed out again: with 0, 1 and 2 used and 1 removed, the
// next item gets 3.
TEST(GalleryModel, StreamNumbersSkipUsedOnesAndSurviveReload) {
  CKFolder f("F", 0, 0, 0);
  for (const char* n : {"0", "1", "2"}) f.AddItem(named_item(n), 1);
  ASSERT_EQ(f.RemoveItem2(1, 1), 1);
  CKItem* next = named_item("3");
  f.AddItem(next, 1);
  EXPECT_EQ(next->GetNumber(), 3u);

  CKFolder parent("P", 0, 0, 0);
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 0);
  f.FirstSerialize(ar);
  CKFolder back;
  auto in = GalleryArchive::loading(bytes, 0);
  back.FirstSerialize(in);
  // The loaded folder holds items 0, 2 and 3. The new one gets 4, so the gap at 1 stays unused
  // after a reload too.
  CKItem* after = named_item("4");
  back.AddItem(after, 1);
  EXPECT_EQ(after->GetNumber(), 4u);

  CKFolder empty;
  EXPECT_EQ(empty.GetNewItemStreamNumber(), 0u);  // no item array: nothing changes
}

// Unlike stream numbers, gaps are filled here: with 1 and 3 taken the first call gives 2. No
// folder receives that 2, yet the second call gives 4, so the call itself uses the number up.
TEST(GalleryModel, StorageNumbersAreUniqueInAFile) {
  CKGallery root("R", 0, 0, 0);
  auto* a = new CKFolder("A", 0, 0, 0);
  root.AddFolder(a, 0);
  a->SetStorageNumber(1);
  auto* b = new CKFolder("B", 0, 0, 0);
  root.AddFolder(b, 0);
  b->SetStorageNumber(3);
  EXPECT_EQ(root.GetNewFolderStorageNumber(), 2u);
  EXPECT_EQ(root.GetNewFolderStorageNumber(), 4u);
}

TEST(GalleryModel, NamesPermissionsAndLookups) {
  CKFolder top("T", 0, 0, 0);
  auto* a = new CKFolder("Alpha", kTrustUserFolder, 0, 0);
  auto* b = new CKFolder("Beta", 0, 0, 0);
  top.AddFolder(a, 0);
  top.AddFolder(b, 0);
  // Names are compared with the siblings by exact case, so "alpha" may stand beside "Alpha". A
  // folder's own name stays valid for it, while an empty name or one with the path separator is
  // refused.
  EXPECT_EQ(b->IsFolderNameValid("Alpha"), 0);
  EXPECT_EQ(b->IsFolderNameValid("alpha"), 1);
  EXPECT_EQ(b->IsFolderNameValid("Beta"), 1);
  EXPECT_EQ(b->IsFolderNameValid(""), 0);
  EXPECT_EQ(b->IsFolderNameValid("a\\b"), 0);
  EXPECT_EQ(top.GetFolderByName("Beta"), b);
  EXPECT_EQ(top.GetFolderByName(nullptr, "Beta", 0), nullptr);
  CKFolder any("X", 0, 0xFFFFFFFF, 0);
  // Matching needs a shared type bit: type 0 has none and fails even against a mask with every bit
  // set.
  EXPECT_EQ(any.CanMatchAdopt(0), 0);
  EXPECT_EQ(any.CanMatchAdopt(0x2000), 1);
  EXPECT_EQ(a->CanMatchTrusty(kTrustAddItems | kTrustDeleteItems), 1);
  EXPECT_EQ(b->CanMatchTrusty(kTrustAddItems), 0);
  // The path leaves out the topmost folder, so this is not "\\T\\Beta".
  EXPECT_EQ(GenerateFolderPath2(b), "\\Beta");
  auto* inner = new CKFolder("In", 0, 0, 0);
  a->AddFolder(inner, 0);
  EXPECT_EQ(GenerateFolderPath2(inner), "\\Alpha\\In");
  // Doubled and trailing separators add no empty parts: the text splits into "Alpha" and "In".
  EXPECT_EQ(top.GetSubFolder(SplitFolderPath("\\Alpha\\\\In\\"), 0), inner);
  // Pre-order walk: a folder without a parent returns itself at the end.
  EXPECT_EQ(top.NextFolder(0), a);
  EXPECT_EQ(a->NextFolder(0), inner);
  // The inner folder has neither child nor sibling, so the walk climbs to Alpha and takes its
  // sibling.
  EXPECT_EQ(inner->NextFolder(0), b);
  EXPECT_EQ(b->NextFolder(0), &top);
}

TEST(GalleryModel, HostIdsKeptOnlyWhereTheFolderOrTypeSaysSo) {
  CKFolder plain("P", 0, 0, 0), keeping("K", kTrustKeepHostIds, 0, 0);
  struct Case {
    CKFolder* folder;
    DWORD type;
    int expected;
  } cases[] = {{&plain, 1, 0}, {&plain, 0x00100000, 42}, {&keeping, 1, 42}};
  for (auto& c : cases) {
    CKItem* item = named_item("x", c.type);
    // The id must be set before AddItem, because adding is the step that resets it to 0 where
    // neither the folder's rights nor the item's type keeps it.
    item->GetItemId() = 42;
    c.folder->AddItem(item, 1);
    EXPECT_EQ(item->GetItemId(), c.expected);
  }
}

TEST(GalleryModel, SortingWithoutCallbackSwapsEqualItems) {
  RegisterGlobalProc(nullptr);
  CKFolder f("F", 0, 0, 0);
  for (const char* n : {"A", "B", "C"}) f.AddItem(named_item(n), 1);
  int keys[] = {0};
  // The last two arguments are the first and last index, both included, so three items take 0 and
  // 2. The order expected below is exact, and another sorting algorithm could change it.
  EXPECT_EQ(f.Sorting(keys, 1, 0, 2), 1);
  EXPECT_EQ(names(f), (std::vector<std::string>{"C", "A", "B"}));
}

TEST(GalleryModel, SortingByNameWithCallback) {
  RegisterGlobalProc([](DWORD, std::uintptr_t, std::intptr_t, void*) { return 0; });
  CKFolder f("F", 0, 0, 0);
  for (const char* n : {"delta", "Alpha", "charlie", "bravo", "echo", "alpha2", "Bravo"}) f.AddItem(named_item(n), 1);
  int keys[] = {0};
  f.Sorting(keys, 1, 0, 6);
  auto sorted = names(f);
  // Only neighbours are compared, with case folded, so "bravo" and "Bravo" may come out in either
  // order.
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    std::string a = sorted[i - 1], b = sorted[i];
    for (auto& c : a) c = static_cast<char>(std::tolower(c));
    for (auto& c : b) c = static_cast<char>(std::tolower(c));
    EXPECT_LE(a, b);
  }
  RegisterGlobalProc(nullptr);
}

// A French library: the code page's accented letters are one letter in either case, in the page's order.
TEST(GalleryModel, SortAndFindIgnoreTheCaseOfTheCodePagesLetters) {
  RegisterGlobalProc([](DWORD, std::uintptr_t, std::intptr_t, void*) { return 0; });
  CKFolder f("F", 0, 0, 0);
  for (const char* n : {"étude", "Zèbre", "ÉCOLE", "eau", "Étang", "œuvre", "Œil"}) f.AddItem(named_item(n), 1);
  int keys[] = {0};
  f.Sorting(keys, 1, 0, 6);
  // Accented letters follow z instead of standing beside their plain forms, which puts "Zèbre"
  // before "Œil". Within one first letter the next decides: "ÉCOLE", then "Étang", then "étude".
  EXPECT_EQ(names(f), (std::vector<std::string>{"eau", "Zèbre", "Œil", "œuvre", "ÉCOLE", "Étang", "étude"}));
  RegisterGlobalProc(nullptr);

  // Case is ignored but accents are not: "été" is found in "UN ÉTÉ" and not in "Un ete".
  struct Case {
    const char* name;
    const char* text;
    int found;
  } cases[] = {{"Un été", "ÉTÉ", 1}, {"UN ÉTÉ", "été", 1},  {"Un ete", "été", 0},
               {"Ça va", "ça", 1},   {"ŠKODA", "škoda", 1}, {"Ÿ", "ÿ", 1}};
  for (const Case& c : cases) EXPECT_EQ(CKItem(c.name).FindSomeThing(c.text, 0, 0, 0, 0), c.found) << c.name;
}

TEST(GalleryModel, ItemProcSlotsAndKeys) {
  auto p = [](DWORD, std::uintptr_t, std::intptr_t, void*) { return 1; };
  EXPECT_EQ(gallery::item_proc_slot(1), 0);
  EXPECT_EQ(gallery::item_proc_slot(3), 1);
  EXPECT_EQ(gallery::item_proc_slot(0x2000), 13);
  EXPECT_EQ(RegisterItemProc(0x2000, p), 1);
  // The highest set bit picks the slot: 3 goes to slot 1, and 0x3000 lands in slot 13 like 0x2000.
  // An occupied slot refuses a second procedure until the first is unregistered, and type 0 has no
  // bit to pick a slot.
  EXPECT_EQ(RegisterItemProc(0x3000, p), 0);
  EXPECT_EQ(UnregisterItemProc(0x2000), 1);
  EXPECT_EQ(RegisterItemProc(0x3000, p), 1);
  UnregisterItemProc(0x3000);
  EXPECT_EQ(RegisterItemProc(0, p), 0);
  // Without a procedure the item operations do nothing.
  CKItem item("i");
  item.SetItemType(0x4);
  EXPECT_EQ(item.OnItemEdit(nullptr, nullptr), 0);

  // The key list is emptied first so that the index returned for "Size" is known: three keys take
  // 0 to 2 and it gets 3. Duplicate and empty names give -1 and add nothing.
  gallery::reset_sort_keys();
  for (const char* k : {"Nom", "Description", "Annotation"}) AddKey(k);
  EXPECT_EQ(AddKey("Size"), 3);
  EXPECT_EQ(AddKey("Size"), -1);
  EXPECT_EQ(AddKey(""), -1);
}

// Mode 1 carries the black box alone, mode 2 also the thumbnail and the film. Nothing may remain
// unread, which shows that storing and loading agree on the parts in each mode.
TEST(GalleryModel, ItemRecordModesCarryWhatTheySay) {
  CKItem item("pic");
  item.SetItemType(4);
  item.GetDescription() = "d";
  std::vector<std::uint8_t> bb(70000, 7), thumb(3000, 9), film(4 * 1000, 5);
  // The call to release gives up the test's hold on the block, leaving it to the item.
  item.ChangeBlackBox(gallery::PayloadBlock::adopt_vector(bb).release(), 70000);
  item.ChangeCache(gallery::PayloadBlock::adopt_vector(thumb).release(), 3000);
  item.ChangeFilm(gallery::PayloadBlock::adopt_vector(film).release(), 4000, 1000);
  item.GetAttrib() = kItemHasFilm;
  for (int mode : {1, 2}) {
    std::vector<std::uint8_t> bytes;
    auto ar = GalleryArchive::storing(bytes, mode);
    item.Serialize(ar);
    CKItem back;
    auto in = GalleryArchive::loading(bytes, mode);
    back.Serialize(in);
    EXPECT_EQ(in.remaining(), 0u) << mode;
    EXPECT_EQ(back.GetItemName(), "pic");
    EXPECT_EQ(back.GetBlackBoxSize(), 70000u);
    EXPECT_EQ(back.GetCacheSize(), mode == 1 ? 0u : 3000u);
    EXPECT_EQ(back.GetFilmLength(), mode == 1 ? 0u : 4000u);
  }
}

// A null block with a size is a host's allocation that failed: refused, the payload the item had kept.
// A null block of size 0 takes the payload away.
TEST(GalleryModel, ABlockThatWasNotAllocatedIsRefusedNotTakenAsNoPayload) {
  struct Case {
    const char* what;
    int (*change)(CKItem&, void*, unsigned);
    std::uint32_t (*size)(const CKItem&);
  } cases[] = {
      {"black box", [](CKItem& i, void* p, unsigned n) { return i.ChangeBlackBox(p, n); },
       [](const CKItem& i) { return i.GetBlackBoxSize(); }},
      {"thumbnail", [](CKItem& i, void* p, unsigned n) { return i.ChangeCache(p, n); },
       [](const CKItem& i) { return i.GetCacheSize(); }},
      {"film", [](CKItem& i, void* p, unsigned n) { return i.ChangeFilm(static_cast<unsigned char*>(p), n, n / 2); },
       [](const CKItem& i) { return i.GetFilmLength(); }},
  };
  for (const Case& c : cases) {
    CKItem item("x");
    ASSERT_EQ(c.change(item, gallery::PayloadBlock::adopt_vector(std::vector<std::uint8_t>(600, 3)).release(), 600), 1);
    // The successful change may have marked the item, so the mark is cleared to show that the
    // refused change does not set it.
    item.SetModified(0);
    EXPECT_EQ(c.change(item, nullptr, 5000), 0) << c.what;
    EXPECT_EQ(c.size(item), 600u) << c.what;
    EXPECT_EQ(item.IsModified(), 0) << c.what;
    EXPECT_EQ(c.change(item, nullptr, 0), 1) << c.what;
    EXPECT_EQ(c.size(item), 0u) << c.what;
  }
}

TEST(GalleryModel, OlderUntaggedBlackBoxAndBadFilm) {
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 1);
  ar.write_dword(5);  // stream number
  ar.write_dword(0), ar.write_dword(1);
  for (int i = 0; i < 4; ++i) ar.write_text("");
  ar.write_dword(0);
  ar.write_dword(3);  // black-box size, raw bytes follow
  ar.write_bytes(std::vector<std::uint8_t>{1, 2, 3});
  CKItem item;
  auto in = GalleryArchive::loading(bytes, 1);
  item.Serialize(in);
  EXPECT_EQ(item.GetBlackBoxSize(), 3u);
  EXPECT_EQ(item.GetBlackBox()[2], 3);
  // Reading the untagged form marks the item as modified although no caller changed it.
  EXPECT_EQ(item.IsModified(), 1);

  std::vector<std::uint8_t> film_bytes;
  auto fa = GalleryArchive::storing(film_bytes, 0);
  fa.write_dword(1000);
  fa.write_dword(300);  // does not divide the length
  CKItem with_film;
  // The extra bit 0x10 shows that rejecting the film clears kItemHasFilm alone. 1000 is three
  // frames of 300 with 100 left over, and no film bytes follow, so the refusal rests on the two
  // numbers.
  with_film.GetAttrib() = kItemHasFilm | 0x10;
  auto fin = GalleryArchive::loading(film_bytes, 0);
  with_film.SerializeFilm(fin);
  EXPECT_EQ(with_film.GetFilmLength(), 0u);
  EXPECT_EQ(with_film.GetFrameSize(), 0u);
  EXPECT_EQ(with_film.GetAttrib(), 0x10u);
}

TEST(GalleryModel, DamagedTreesThrowInsteadOfCrashing) {
  CKGallery root("R", 0, 0, 0);
  for (int i = 0; i < 3; ++i) root.AddItem(named_item("i"), 1);
  root.AddFolder(new CKFolder("F", 0, 0, 0), 0);
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 0);
  root.FirstSerialize(ar);
  // Each proper prefix of the stored tree must throw, from no bytes at all to one byte short; the
  // full length is left out because it loads. A fresh gallery per pass keeps a half-loaded tree
  // out of the next.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    CKGallery back;
    auto in = GalleryArchive::loading(std::span(bytes).first(cut), 0);
    EXPECT_THROW(back.FirstSerialize(in), gallery::ArchiveException) << cut;
  }
  // A count far beyond the data is refused before anything is allocated for it.
  auto big = bytes;
  std::size_t count_at = 3 + 5 * 4 + 1 + 8;
  big[count_at] = 0xFF, big[count_at + 1] = 0xFF;
  big.insert(big.begin() + static_cast<std::ptrdiff_t>(count_at) + 2, {0xFF, 0xFF, 0xFF, 0x7F});
  CKGallery back;
  auto in = GalleryArchive::loading(big, 0);
  EXPECT_THROW(back.FirstSerialize(in), gallery::ArchiveException);
}

TEST(GalleryModel, PayloadThatDoesNotExpandIsReportedOnTheItem) {
  CKItem item("pic");
  std::vector<std::uint8_t> bb(70000, 7);
  item.ChangeBlackBox(gallery::PayloadBlock::adopt_vector(bb).release(), 70000);
  std::vector<std::uint8_t> bytes;
  auto ar = GalleryArchive::storing(bytes, 0);
  item.SerializeBB(ar);
  // The first chunk's compressed bytes follow the body's fixed fields, tag, count and chunk lengths.
  const std::size_t first_chunk = 4 + 4 + (1 + 3) + 1 + 1 + 1 + 4 + 4 + 12 + 4 + 8;
  // The sum above is 47, where 1 + 3 is "pic" with its length byte and the final 8 two chunk
  // lengths of four bytes. Bytes 49 and 50 are inverted, inside the first chunk, so the second
  // stays intact.
  bytes[first_chunk + 2] ^= 0xFF;
  bytes[first_chunk + 3] ^= 0xFF;
  CKItem back;
  auto in = GalleryArchive::loading(bytes, 0);
  back.SerializeBB(in);
  EXPECT_TRUE(back.IsPayloadDamaged());
  // The block keeps its full size though one chunk failed. This is an ASSERT because the lines
  // below index up to 69999.
  ASSERT_EQ(back.GetBlackBoxSize(), 70000u);
  EXPECT_EQ(back.GetBlackBox()[100], 0);    // zero, not heap bytes
  EXPECT_EQ(back.GetBlackBox()[69999], 7);  // the second chunk expanded
}

TEST(GalleryModel, ItemProceduresReportChangesAndKeepUnsavedOnes) {
  // Static, so that the lambda can set it without a capture; a capturing lambda would not convert
  // to a plain function pointer.
  static CKItem* seen = nullptr;
  auto edits = [](DWORD code, std::uintptr_t, std::intptr_t item, void*) {
    seen = reinterpret_cast<CKItem*>(item);
    // Code 0x10 arrives from OnItemEdit and not from OnItemShowInfo, so only an edit marks the
    // item.
    if (code == 0x10) seen->SetModified(1);
    return 1;
  };
  ASSERT_EQ(RegisterItemProc(0x40, edits), 1);
  CKItem item("i");
  item.SetItemType(0x40);
  item.SetModified(0);
  // The procedure returned 1, yet the result is 0: these calls report whether the item is marked
  // as modified, not what the procedure returned.
  EXPECT_EQ(item.OnItemShowInfo(nullptr, nullptr), 0);  // looked at, not changed
  EXPECT_EQ(seen, &item);
  EXPECT_EQ(item.OnItemEdit(nullptr, nullptr), 1);
  // A change made earlier stays marked for the next save, whatever the procedure does.
  EXPECT_EQ(item.OnItemShowInfo(nullptr, nullptr), 1);
  EXPECT_EQ(item.IsModified(), 1);
  UnregisterItemProc(0x40);
  // The item is still marked as modified, but with no procedure registered the call gives 0
  // regardless.
  EXPECT_EQ(item.OnItemEdit(nullptr, nullptr), 0);
}
