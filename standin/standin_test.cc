#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jumplist/shell_ids.h"
#include "platform/com_apartment.h"
#include "platform/com_ptr.h"
#include "platform/prop_variant.h"
#include "platform/unicode.h"
#include "standin/fault_plan.h"
#include "standin/objects.h"
#include "standin/state.h"
#include "standin/store.h"
#include "tests/support/shell_fixture.h"

namespace corvane {
namespace {

// Short escapes are expected for the quote and the backslash only; the tab and the carriage return
// come out as four upper-case hex digits, like anything past 0x7E. The separator's three empty
// strings do not appear in the document at all.
TEST(JumpListDocument, EscapesEverythingOutsidePrintableAscii) {
  const std::wstring path = L"C:\\a \"b\"";
  // U+1F600 is spelled as its two UTF-16 units, 0xD83D and 0xDE00, so the string holds the same
  // units whether wchar_t has 16 or 32 bits. Each unit gets an escape of its own.
  const std::wstring arguments({L'\r', 0x7F, 0xE9, 0xD83D, 0xDE00});
  const standin::StoredList list{
      L"x\ty", {{L"A", {{false, path, arguments, L"t"}, {true, {}, {}, {}}}}}, {}};
  EXPECT_EQ(standin::JumpListDocument(list),
            "{\"appid\": \"x\\u0009y\",\n"
            " \"categories\": [\n"
            "  {\"name\": \"A\", \"items\": [\n"
            "    {\"path\": \"C:\\\\a \\\"b\\\"\", \"arguments\": "
            "\"\\u000D\\u007F\\u00E9\\uD83D\\uDE00\", \"title\": \"t\"},\n"
            "    {\"separator\": true}]}],\n"
            " \"tasks\": []}\n");
}

// A test's local pointers go when its body ends, before the fixture is destroyed, so they release
// their objects while the apartment is still there.
class StandInTest : public testing::ShellFixture {
 protected:
  // As a member of the derived class it is built after the ShellFixture part and destroyed before
  // it, so the fixture's stores outlast the apartment.
  ComApartment apartment_;
};

// ASSERT_* needs a function returning void, so a failed creation is only recorded here and a null
// pointer comes back. Callers that go on to use the list check it first.
ComPtr<ICustomDestinationList> NewList() {
  ComPtr<ICustomDestinationList> list;
  EXPECT_EQ(CoCreateInstance(CLSID_DestinationList, nullptr, CLSCTX_INPROC_SERVER,
                             IID_ICustomDestinationList, list.put_void()),
            S_OK);
  return list;
}

// Follows the list through its states: adding and committing are refused until BeginList, and a
// commit closes the list again.
TEST_F(StandInTest, ListCallsBeforeBeginListAreUnexpected) {
  ComPtr<ICustomDestinationList> list = NewList();
  ASSERT_TRUE(list);
  ComPtr<IObjectArray> empty;
  ASSERT_EQ(CoCreateInstance(CLSID_EnumerableObjectCollection, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IObjectArray, empty.put_void()),
            S_OK);
  EXPECT_EQ(list->AppendCategory(L"A", empty.get()), E_UNEXPECTED);
  EXPECT_EQ(list->AddUserTasks(empty.get()), E_UNEXPECTED);
  EXPECT_EQ(list->CommitList(), E_UNEXPECTED);
  ASSERT_EQ(list->SetAppID(L""), S_OK);
  UINT slots = 0;
  ComPtr<IObjectArray> removed;
  ASSERT_EQ(list->BeginList(&slots, IID_IObjectArray, removed.put_void()), S_OK);
  EXPECT_EQ(slots, 10u);
  // Starts at a value that is not the expected one, so the zero below must have been written by
  // GetCount.
  UINT count = 99;
  ASSERT_EQ(removed->GetCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(list->CommitList(), S_OK);
  // The first commit ended what BeginList started, so a second one without a new BeginList is as
  // unexpected as the one made before it.
  EXPECT_EQ(list->CommitList(), E_UNEXPECTED);
}

// COM requires an out pointer to be null after a failure, since callers may release whatever it
// holds. Both ways of getting an interface are tried: creation and QueryInterface.
TEST_F(StandInTest, FailedCallsSetOutPointersToNull) {
  // Entries are separated by commas and count per operation: the first ShellLink is created
  // normally and gives the object for the QueryInterface part, and the second creation fails.
  FailCalls("CoCreateInstance:ShellLink#2,QueryInterface:IPropertyStore");
  ComPtr<IShellLinkW> link;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                             link.put_void()),
            S_OK);
  // A non-null start value, never dereferenced: had the pointer begun as null, the check below
  // would pass even if the failing call left it untouched.
  IShellLinkW* second = reinterpret_cast<IShellLinkW*>(0x1);
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                             reinterpret_cast<void**>(&second)),
            E_FAIL);
  EXPECT_EQ(second, nullptr);
  IPropertyStore* properties = reinterpret_cast<IPropertyStore*>(0x1);
  EXPECT_EQ(link->QueryInterface(IID_IPropertyStore, reinterpret_cast<void**>(&properties)),
            E_FAIL);
  EXPECT_EQ(properties, nullptr);
  // No fault is planned for this interface; the refusal comes from the link itself, hence
  // E_NOINTERFACE and not E_FAIL.
  ComPtr<IObjectArray> not_a_link_interface;
  EXPECT_EQ(link->QueryInterface(IID_IObjectArray, not_a_link_interface.put_void()), E_NOINTERFACE);
  EXPECT_FALSE(not_a_link_interface);
}

// Binary mode keeps line ends as they are on disk, so the text can be compared with
// JumpListDocument byte for byte. A file that cannot be opened reads as an empty string.
std::string FileText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

TEST_F(StandInTest, CommitReplacesTheStoredListAndLeavesNoTemporaryFile) {
  const std::filesystem::path list_file = UseFileStore();
  EXPECT_EQ(list_file, std::filesystem::path(store_) / standin::kListFileName);
  // Both rounds write the same file. The first sets a title but never commits it, so an empty
  // title is expected; the second commits, so the title \"second\" must replace it.
  for (const wchar_t* title : {L"first", L"second"}) {
    ComPtr<ICustomDestinationList> list = NewList();
    ASSERT_TRUE(list);
    UINT slots = 0;
    ComPtr<IObjectArray> removed;
    // The id looks like a path that leaves the folder, yet the list must land under kListFileName:
    // the id is stored in the document and does not choose the file.
    ASSERT_EQ(list->SetAppID(L"../App"), S_OK);
    ASSERT_EQ(list->BeginList(&slots, IID_IObjectArray, removed.put_void()), S_OK);
    ComPtr<IShellLinkW> link;
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                               link.put_void()),
              S_OK);
    ComPtr<IPropertyStore> properties;
    ASSERT_EQ(link->QueryInterface(IID_IPropertyStore, properties.put_void()), S_OK);
    PropVariantValue value;
    ASSERT_EQ(value.SetString(title), S_OK);
    ASSERT_EQ(properties->SetValue(PKEY_Title, value.get()), S_OK);
    // A value becomes part of the link only when it is committed.
    if (std::wstring_view(title) == L"second") {
      ASSERT_EQ(properties->Commit(), S_OK);
    }
    ComPtr<IObjectCollection> collection;
    ASSERT_EQ(CoCreateInstance(CLSID_EnumerableObjectCollection, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IObjectCollection, collection.put_void()),
              S_OK);
    ASSERT_EQ(collection->AddObject(link.get()), S_OK);
    ComPtr<IObjectArray> array;
    ASSERT_EQ(collection->QueryInterface(IID_IObjectArray, array.put_void()), S_OK);
    ASSERT_EQ(list->AppendCategory(L"A", array.get()), S_OK);
    ASSERT_EQ(list->CommitList(), S_OK);
    // One file after either round means that the second commit replaced the first list and that no
    // temporary file was left beside it.
    EXPECT_EQ(StoreFileCount(), 1u);
    const std::wstring expected_title = std::wstring_view(title) == L"second" ? title : L"";
    EXPECT_EQ(FileText(list_file),
              standin::JumpListDocument(
                  {L"../App", {{L"A", {testing::Link(L"", L"", expected_title)}}}, {}}));
  }
}

TEST_F(StandInTest, ACommitLeavesWhatElseIsInItsFolderAlone) {
  const std::filesystem::path list_file = UseFileStore();
  // Also creates the store's folder, which the two streams below need because std::ofstream makes
  // no directories.
  ASSERT_EQ(CommitEmptyList(L"First"), S_OK);
  // What a commit killed before its rename leaves, and a file of someone else's.
  const std::filesystem::path leftover = list_file.string() + ".1-1.tmp";
  const std::filesystem::path other = std::filesystem::path(store_) / "other.json";
  std::ofstream(leftover) << "half a list";
  std::ofstream(other) << "not ours";
  ASSERT_EQ(CommitEmptyList(L"App"), S_OK);
  EXPECT_EQ(FileText(list_file), standin::JumpListDocument({L"App", {}, {}}));
  EXPECT_EQ(FileText(leftover), "half a list");
  EXPECT_EQ(FileText(other), "not ours");
  // The list, the leftover and the other file: the second commit added nothing and removed
  // nothing.
  EXPECT_EQ(StoreFileCount(), 3u);
}

// Another writer's temporary file under the very name this commit tries first (one process id and
// random part): created exclusively, the commit takes another name and leaves that file alone.
TEST_F(StandInTest, ACommitNeverWritesAnotherWritersTemporaryFile) {
  const std::filesystem::path list_file = UseFileStore();
  ASSERT_EQ(CommitEmptyList(L"Old"), S_OK);
  // Fixed parts make the temporary name predictable, so the file that stands in its way can be
  // created beforehand.
  const standin::TemporaryNameParts parts{7, 42};
  const std::filesystem::path other = standin::TemporaryFileName(list_file.string(), parts);
  std::ofstream(other, std::ios::binary) << "another writer's list, half written";
  for (const wchar_t* app_id : {L"First", L"Second"}) {
    // Set again in each round, so that both commits start from the name that is already taken.
    standin::TheState().temporary_name_parts = parts;
    ASSERT_EQ(CommitEmptyList(app_id), S_OK);
    EXPECT_EQ(FileText(list_file), standin::JumpListDocument({app_id, {}, {}}));
    EXPECT_EQ(FileText(other), "another writer's list, half written");
    // The list and the other writer's file; the temporary file under the second name has become
    // the list.
    EXPECT_EQ(StoreFileCount(), 2u);
  }
}

TEST_F(StandInTest, AFailedCommitKeepsTheOldListAndLeavesNoTemporaryFile) {
  const std::filesystem::path list_file = UseFileStore();
  ASSERT_EQ(CommitEmptyList(L"Old"), S_OK);
  // Planned only after the old list is stored, since the setup commit has to replace its file too.
  FailCalls("Store:Replace");
  EXPECT_EQ(CommitEmptyList(L"New"), E_FAIL);
  EXPECT_EQ(FileText(list_file), standin::JumpListDocument({L"Old", {}, {}}));
  EXPECT_EQ(StoreFileCount(), 1u);
}

// DeleteList in both stores: the stored list goes only when its id is the one given, and a
// refused call leaves it.
TEST_F(StandInTest, DeleteListRemovesOnlyTheListOfTheIdGiven) {
  // One row per case: what is stored, which id is deleted under which plan, the expected result,
  // and whether the list is still there afterwards. \"DeleteList#2\" succeeds because a case makes
  // just one such call, so the planned second one never comes.
  const struct {
    const char* name;
    const wchar_t* stored;  // null: nothing stored
    const wchar_t* deleted;
    const char* plan;
    HRESULT result;
    bool stays;
  } cases[] = {
      {"the same id", L"App", L"App", "", S_OK, false},
      {"another id", L"App", L"Other", "", S_OK, true},
      {"an id that differs in letter case", L"App", L"app", "", S_OK, true},
      {"an id that begins the stored one", L"App.1", L"App", "", S_OK, true},
      {"an id that needs escapes in the document", L"a\"b\\c\u00e9", L"a\"b\\c\u00e9", "", S_OK,
       false},
      {"no list", nullptr, L"App", "", S_OK, false},
      {"a refused call", L"App", L"App", "DeleteList", E_FAIL, true},
      {"the second call refused", L"App", L"App", "DeleteList#2", S_OK, false},
      {"memory running out", L"App", L"App", "DeleteList=oom", E_OUTOFMEMORY, true},
  };
  // The memory store goes first; UseFileStore then switches the fixture over for the second round
  // of the same cases.
  for (const bool file : {false, true}) {
    if (file) UseFileStore();
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (file ? " in the file store" : " in the memory store"));
      // Drops the plan of the case before, so that it cannot touch the setup commit.
      FailCalls("");
      memory_store_.Clear();
      // Removing a folder that does not exist is no error, so this also suits the memory round. In
      // the file round the commit below makes the folder again.
      std::filesystem::remove_all(store_);
      if (c.stored) {
        ASSERT_EQ(CommitEmptyList(c.stored), S_OK);
      }
      // The plan starts here, after the setup commit, so that it meets only the calls under test.
      FailCalls(c.plan);
      ComPtr<ICustomDestinationList> list = NewList();
      ASSERT_TRUE(list);
      EXPECT_EQ(list->DeleteList(c.deleted), c.result);
      // Expected to be one or zero in both rounds. For \"no list\" in the file store the folder
      // itself is missing, and that must count as zero.
      EXPECT_EQ(StoreFileCount(), c.stays ? 1u : 0u);
      if (c.stays && file) {
        // A list that stays must also be unchanged, so its bytes are compared and not just its
        // presence.
        EXPECT_EQ(FileText(std::filesystem::path(store_) / standin::kListFileName),
                  standin::JumpListDocument({c.stored, {}, {}}));
      } else if (c.stays) {
        EXPECT_TRUE(Stored(c.stored));
      }
    }
  }
}

// The id decides, however the rest of the document is laid out.
TEST_F(StandInTest, DeleteListReadsTheIdAtTheHeadOfADocumentOnOneLine) {
  // JumpListDocument breaks the line after the id; this document goes on with a comma and a space,
  // so finding the id must not depend on that line break.
  const std::filesystem::path list_file = UseFileStore();
  // No commit runs in this test, so the folder has to be made by hand.
  std::filesystem::create_directories(store_);
  // \"Ap\" is shorter than the stored id and \"App,\" runs into the comma behind it; both leave
  // the file. The first \"App\" deletes it, so the last round writes it anew and deletes it once
  // more.
  for (const wchar_t* id : {L"Ap", L"App,", L"App", L"App"}) {
    const bool gone = std::wstring_view(id) == L"App";
    if (!std::filesystem::exists(list_file)) {
      // The stream is a temporary, closed at the end of this statement, so the text is on disk and
      // the file is no longer open when DeleteList comes to it.
      std::ofstream(list_file, std::ios::binary)
          << "{\"appid\": \"App\", \"categories\": [], \"tasks\": []}\n";
    }
    ComPtr<ICustomDestinationList> list = NewList();
    EXPECT_EQ(list->DeleteList(id), S_OK);
    EXPECT_EQ(std::filesystem::exists(list_file), !gone)
        << "after DeleteList of " << Utf8FromWide(id);
  }
}

// The argument is refused before the store is changed: the list is still there afterwards.
TEST_F(StandInTest, DeleteListOfANullIdIsAnInvalidArgument) {
  ASSERT_EQ(CommitEmptyList(L"App"), S_OK);
  ComPtr<ICustomDestinationList> list = NewList();
  EXPECT_EQ(list->DeleteList(nullptr), E_INVALIDARG);
  EXPECT_TRUE(Stored(L"App"));
}

// The file of removed links lies in the same folder as the list and must survive its deletion.
TEST_F(StandInTest, DeleteListLeavesTheRestOfTheFolderAlone) {
  const std::filesystem::path list_file = UseFileStore();
  ASSERT_EQ(CommitEmptyList(L"App"), S_OK);
  const std::filesystem::path removed = std::filesystem::path(store_) / standin::kRemovedFileName;
  std::ofstream(removed, std::ios::binary) << "p\ta\tt\n";
  ComPtr<ICustomDestinationList> list = NewList();
  EXPECT_EQ(list->DeleteList(L"App"), S_OK);
  EXPECT_FALSE(std::filesystem::exists(list_file));
  EXPECT_EQ(FileText(removed), "p\ta\tt\n");
}

TEST_F(StandInTest, CountsCallsPerOperationAndFailsOnlyThePlannedOne) {
  FailCalls("SetAppID#2");
  ComPtr<ICustomDestinationList> list = NewList();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->SetAppID(L"a"), S_OK);
  EXPECT_EQ(list->SetAppID(L"b"), E_FAIL);
  EXPECT_EQ(list->SetAppID(L"c"), S_OK);
  // The refused call counts as well, so a later index in a plan refers to calls made, not to calls
  // that succeeded.
  EXPECT_EQ(standin::CallCount(standin::Operation::SetAppID), 3u);
  // Creations are counted per class, apart from the calls made on the object.
  EXPECT_EQ(standin::CallCount(standin::Operation::CoCreateDestinationList), 1u);
}

TEST_F(StandInTest, AnOutOfMemoryActionAnswersEOutOfMemoryForThatCallOnly) {
  // Two entries may name the same operation with different indexes: call 1 passes, call 2 gives
  // E_OUTOFMEMORY, and call 3, with no action named, gives the default E_FAIL.
  FailCalls("SetAppID#2=oom,QueryInterface:IPropertyStore=oom,SetAppID#3");
  ComPtr<ICustomDestinationList> list = NewList();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->SetAppID(L"a"), S_OK);
  EXPECT_EQ(list->SetAppID(L"b"), E_OUTOFMEMORY);
  EXPECT_EQ(list->SetAppID(L"c"), E_FAIL);
  ComPtr<IShellLinkW> link;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                             link.put_void()),
            S_OK);
  ComPtr<IPropertyStore> properties;
  EXPECT_EQ(link->QueryInterface(IID_IPropertyStore, properties.put_void()), E_OUTOFMEMORY);
  EXPECT_FALSE(properties);
}

// A tool that sends 1 for true instead of VARIANT_TRUE gets no separator, as from the Shell.
TEST_F(StandInTest, OnlyVariantTrueMakesASeparator) {
  // VARIANT_TRUE is -1, so 1 is true to a C++ condition but is not the value COM defines.
  for (const VARIANT_BOOL flag : {VARIANT_TRUE, VARIANT_BOOL(1), VARIANT_FALSE}) {
    ComPtr<ICustomDestinationList> list = NewList();
    ASSERT_TRUE(list);
    UINT slots = 0;
    ComPtr<IObjectArray> removed;
    ASSERT_EQ(list->SetAppID(L"App"), S_OK);
    ASSERT_EQ(list->BeginList(&slots, IID_IObjectArray, removed.put_void()), S_OK);
    ComPtr<IPropertyStore> properties;
    // The link is asked for as IPropertyStore straight away, so the collection is later given the
    // object through an interface other than IShellLinkW and must still accept it.
    ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyStore,
                               properties.put_void()),
              S_OK);
    PROPVARIANT value;
    // A VT_BOOL value owns no memory, so no PropVariantClear is needed after use.
    PropVariantInit(&value);
    value.vt = VT_BOOL;
    value.boolVal = flag;
    ASSERT_EQ(properties->SetValue(PKEY_AppUserModel_IsDestListSeparator, value), S_OK);
    ASSERT_EQ(properties->Commit(), S_OK);
    ComPtr<IObjectCollection> collection;
    ASSERT_EQ(CoCreateInstance(CLSID_EnumerableObjectCollection, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IObjectCollection, collection.put_void()),
              S_OK);
    ASSERT_EQ(collection->AddObject(properties.get()), S_OK);
    ComPtr<IObjectArray> array;
    ASSERT_EQ(collection->QueryInterface(IID_IObjectArray, array.put_void()), S_OK);
    ASSERT_EQ(list->AddUserTasks(array.get()), S_OK);
    ASSERT_EQ(list->CommitList(), S_OK);
    const auto stored = Stored(L"App");
    ASSERT_TRUE(stored);
    // With 1 or VARIANT_FALSE the entry is still stored, as a plain link with nothing set.
    EXPECT_EQ(stored->tasks,
              (std::vector<testing::StoredItem>{
                  flag == VARIANT_TRUE ? testing::Separator() : testing::Link(L"", L"", L"")}))
        << "VT_BOOL " << flag;
  }
}

// One width on both hosts: an index past 32 bits is a plan like any other, one that this run
// never reaches.
TEST_F(StandInTest, ACallIndexPast32BitsIsAPlanThatWaits) {
  // 4294967297 is 2^32 + 1. Cut to 32 bits it would become 1 and fail the very first SetAppID,
  // which is the call made below.
  FailCalls("SetAppID#4294967297");
  ComPtr<ICustomDestinationList> list = NewList();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->SetAppID(L"a"), S_OK);
}

// A one-link array, made as the tool makes its entries.
ComPtr<IObjectArray> ArrayOfLink(const wchar_t* path, const wchar_t* arguments,
                                 const wchar_t* title) {
  ComPtr<IShellLinkW> link;
  ComPtr<IPropertyStore> properties;
  ComPtr<IObjectCollection> collection;
  ComPtr<IObjectArray> array;
  PropVariantValue value;
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                             link.put_void()),
            S_OK);
  EXPECT_EQ(link->SetPath(path), S_OK);
  EXPECT_EQ(link->SetArguments(arguments), S_OK);
  EXPECT_EQ(link->QueryInterface(IID_IPropertyStore, properties.put_void()), S_OK);
  EXPECT_EQ(value.SetString(title), S_OK);
  EXPECT_EQ(properties->SetValue(PKEY_Title, value.get()), S_OK);
  // Without this the title would stay pending, and the list would see a link with an empty title.
  EXPECT_EQ(properties->Commit(), S_OK);
  EXPECT_EQ(CoCreateInstance(CLSID_EnumerableObjectCollection, nullptr, CLSCTX_INPROC_SERVER,
                             IID_IObjectCollection, collection.put_void()),
            S_OK);
  EXPECT_EQ(collection->AddObject(link.get()), S_OK);
  EXPECT_EQ(collection->QueryInterface(IID_IObjectArray, array.put_void()), S_OK);
  // The local pointers let go on return, so this reference is what keeps the collection, and
  // through it the link, alive for the caller.
  return array;
}

// The path, arguments and title of each link in `links`, as a reader through COM gets them.
std::vector<testing::StoredItem> LinksIn(IObjectArray* links) {
  // EXPECT_* is used throughout because the function returns a value; a failed call is recorded
  // and the loop goes on.
  std::vector<testing::StoredItem> items;
  UINT count = 0;
  EXPECT_EQ(links->GetCount(&count), S_OK);
  for (UINT i = 0; i < count; ++i) {
    ComPtr<IShellLinkW> link;
    ComPtr<IPropertyStore> properties;
    EXPECT_EQ(links->GetAt(i, IID_IShellLinkW, link.put_void()), S_OK);
    EXPECT_EQ(link->QueryInterface(IID_IPropertyStore, properties.put_void()), S_OK);
    wchar_t path[260], arguments[260];
    EXPECT_EQ(link->GetPath(path, 260, nullptr, 0), S_OK);
    EXPECT_EQ(link->GetArguments(arguments, 260), S_OK);
    PROPVARIANT title;
    EXPECT_EQ(properties->GetValue(PKEY_Title, &title), S_OK);
    EXPECT_EQ(title.vt, VT_LPWSTR);
    // The type is tested again because the EXPECT above does not stop the function, and pwszVal is
    // a valid member of the union only for VT_LPWSTR.
    items.push_back(testing::Link(path, arguments, title.vt == VT_LPWSTR ? title.pwszVal : L""));
    // The string from GetValue belongs to the caller. It is freed after the item has been made
    // from it, as the pointer is dead from here on.
    PropVariantClear(&title);
  }
  return items;
}

TEST_F(StandInTest, RemovedLinksReadBackAfterSetAppIdAlone) {
  const std::vector<testing::StoredItem> removed = {testing::Link(L"C:\\x.exe", L"-a b", L"X"),
                                                    testing::Link(L"y", L"", L"")};
  memory_store_.SetRemoved(removed);
  ComPtr<ICustomDestinationList> list = NewList();
  ComPtr<IObjectArray> links;
  // The id must come first: the same call succeeds once SetAppID has been made, with no BeginList
  // in between.
  EXPECT_EQ(list->GetRemovedDestinations(IID_IObjectArray, links.put_void()), E_UNEXPECTED);
  ASSERT_EQ(list->SetAppID(L"App"), S_OK);
  ASSERT_EQ(list->GetRemovedDestinations(IID_IObjectArray, links.put_void()), S_OK);
  EXPECT_EQ(LinksIn(links.get()), removed);
  UINT slots = 0;
  ComPtr<IObjectArray> from_begin;
  // BeginList hands out the same links that GetRemovedDestinations gave.
  ASSERT_EQ(list->BeginList(&slots, IID_IObjectArray, from_begin.put_void()), S_OK);
  EXPECT_EQ(LinksIn(from_begin.get()), removed);
  EXPECT_EQ(list->AbortList(), S_OK);
}

TEST_F(StandInTest, ACategoryHoldingARemovedLinkIsRefused) {
  // The last title ends in U+00D7. It lies 0x20 below U+00F7, just as U+00C9 lies 0x20 below
  // U+00E9, so folding by that distance alone would wrongly match the two signs.
  memory_store_.SetRemoved({testing::Link(L"C:\\App\\x.exe", L"-Open", L"Open X"),
                            testing::Link(L"C:\\Caf\u00c9.exe", L"-a", L"\u00c9t\u00e9"),
                            testing::Link(L"C:\\z.exe", L"-a", L"a\u00d7")});
  // A link counts as removed when all three fields match: path and title without regard to case,
  // arguments exactly. So \"c:\\APP\\X.EXE\" with \"open x\" is refused, while \"-open\" for
  // \"-Open\" is let in. The tasks column is S_OK throughout, as user tasks are not held against
  // the removed links.
  const struct {
    const wchar_t *path, *arguments, *title;
    HRESULT category, tasks;
  } cases[] = {
      {L"C:\\App\\x.exe", L"-Open", L"Open X", E_FAIL, S_OK},
      {L"c:\\APP\\X.EXE", L"-Open", L"open x", E_FAIL, S_OK},
      {L"C:\\App\\x.exe", L"-open", L"Open X", S_OK, S_OK},
      {L"C:\\App\\y.exe", L"-Open", L"Open X", S_OK, S_OK},
      {L"C:\\App\\x.exe", L"-Open", L"Open", S_OK, S_OK},
      // Latin-1 letters fold too; the multiplication and division signs are no letters.
      {L"c:\\caf\u00e9.exe", L"-a", L"\u00e9T\u00c9", E_FAIL, S_OK},
      {L"C:\\z.exe", L"-a", L"a\u00f7", S_OK, S_OK},
  };
  for (const auto& c : cases) {
    ComPtr<ICustomDestinationList> list = NewList();
    UINT slots = 0;
    ComPtr<IObjectArray> removed;
    ASSERT_EQ(list->SetAppID(L"App"), S_OK);
    ASSERT_EQ(list->BeginList(&slots, IID_IObjectArray, removed.put_void()), S_OK);
    const ComPtr<IObjectArray> entries = ArrayOfLink(c.path, c.arguments, c.title);
    EXPECT_EQ(list->AppendCategory(L"A", entries.get()), c.category) << c.path << c.arguments;
    // Runs even after a refused category, which shows that the refusal leaves the list open for
    // further calls.
    EXPECT_EQ(list->AddUserTasks(entries.get()), c.tasks);
    EXPECT_EQ(list->AbortList(), S_OK);
  }
}

TEST_F(StandInTest, TheFileStoreReadsRemovedLinksFromItsFolder) {
  UseFileStore();
  std::filesystem::create_directories(store_);
  // One link per line, fields separated by tabs, text in UTF-8: the bytes C3 A9 read back as
  // U+00E9. The blank line yields no link, and \"b\" followed by two tabs is a link with empty
  // arguments and title.
  std::ofstream(std::filesystem::path(store_) / standin::kRemovedFileName, std::ios::binary)
      << "C:\\caf\xC3\xA9.exe\t-a\tT\u00edtle\n\nb\t\t\n";
  ComPtr<ICustomDestinationList> list = NewList();
  ASSERT_EQ(list->SetAppID(L"App"), S_OK);
  ComPtr<IObjectArray> links;
  ASSERT_EQ(list->GetRemovedDestinations(IID_IObjectArray, links.put_void()), S_OK);
  EXPECT_EQ(LinksIn(links.get()), (std::vector<testing::StoredItem>{
                                      testing::Link(L"C:\\caf\u00e9.exe", L"-a", L"T\u00edtle"),
                                      testing::Link(L"b", L"", L"")}));
}

using StandInDeathTest = StandInTest;

// Each statement runs in a child process, so the abort does not end the test program. Operation
// and action names are matched with their case: \"SetAppId\" and \"OOM\" are both unknown.
TEST_F(StandInDeathTest, AMisspeltPlanAborts) {
  EXPECT_DEATH(standin::SetFaultPlan("SetAppId"), "unknown fault operation");
  // Call indexes start at 1, so 0 can never be reached and is refused.
  EXPECT_DEATH(standin::SetFaultPlan("SetAppID#0"), "bad call index");
  // Larger than 64 bits can hold, unlike 4294967297 in the test above, which is accepted and
  // merely waits.
  EXPECT_DEATH(standin::SetFaultPlan("CommitList#99999999999999999999"), "bad call index");
  // A sign or a leading space is refused too, though the C library's strtoull would accept both.
  EXPECT_DEATH(standin::SetFaultPlan("CommitList#-1"), "bad call index");
  EXPECT_DEATH(standin::SetFaultPlan("CommitList# 1"), "bad call index");
  EXPECT_DEATH(standin::SetFaultPlan("SetAppID=kill"), "unknown action");
  EXPECT_DEATH(standin::SetFaultPlan("SetAppID=OOM"), "unknown action");
}

TEST_F(StandInDeathTest, ARemovedLinkThatIsNotThreeFieldsAborts) {
  // Two fields here and four in the next line; a field may be empty, but both tabs have to be
  // there and no more.
  EXPECT_DEATH(standin::ParseRemoved("p\ta\n"), "not path, arguments and title");
  EXPECT_DEATH(standin::ParseRemoved("p\ta\tt\tx\n"), "not path, arguments and title");
}

TEST_F(StandInDeathTest, AReleasePastZeroAborts) {
  // Creation hands out one reference. The first Release brings the count to zero, and the second
  // is the one that must abort with this message.
  EXPECT_DEATH(
      {
        IShellLinkW* link = nullptr;
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                         reinterpret_cast<void**>(&link));
        link->Release();
        link->Release();
      },
      "Release past zero");
}

// Uses no fixture, because the apartment held by StandInTest would stay open around the test and
// the last CoUninitialize would not happen inside it.
TEST(StandInLeaks, AReferenceHeldAtTheLastUninitializeIsReported) {
  if (!standin::RuntimeIsOurs()) {
    GTEST_SKIP() << "the system's runtime ends no apartment of the stand-in's here; the DLL's "
                    "leak line at unload is checked by tests/wine/test_programs.py";
  }
  ::testing::internal::CaptureStderr();
  // A raw pointer, so that no destructor releases the link before the apartments end.
  IShellLinkW* link = nullptr;
  {
    // Two nested apartments on one thread: leaving the inner one is not the last CoUninitialize
    // and must print nothing, although the link is already held.
    ComApartment outer;
    {
      ComApartment inner;
      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                       reinterpret_cast<void**>(&link));
    }
    // Reading the captured text also ends the capture, so it is started again before the outer
    // apartment goes.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "corvane-shell-standin: 1 objects still referenced, 0 task memory blocks still "
            "allocated\n");
  // Gives back the reference held on purpose, so that nothing is left over for the tests that
  // follow.
  link->Release();
  EXPECT_FALSE(standin::StillHeld().any());
}

}  // namespace
}  // namespace corvane
