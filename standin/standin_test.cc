#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "jumplist/shell_ids.h"
#include "platform/com_apartment.h"
#include "platform/com_ptr.h"
#include "platform/prop_variant.h"
#include "standin/document.h"
#include "standin/fault_plan.h"
#include "standin/runtime.h"
#include "standin/sha256.h"
#include "standin/state.h"
#include "tests/support/shell_fixture.h"

namespace corvane {
namespace {

using standin::StoreFileName;

TEST(StoreFileName, KeepsEveryIdInsideTheStore) {
  const std::pair<std::wstring, std::string> cases[] = {
      {L"Contoso.GM.Readme.1", "Contoso.GM.Readme.1.json"},
      {L"a_b-c", "a_b-c.json"},
      {L"../x", "..%2Fx.json"},
      {L"a/b", "a%2Fb.json"},
      {L"a\\b c", "a%5Cb%20c.json"},
      {L"%", "%25.json"},
      {L"", ".json"},
      {L"\u00e9", "%C3%A9.json"},
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(StoreFileName(id), name);
}

TEST(StoreFileName, EscapesDeviceNamesOnlyWhereTheyAreReserved) {
  using standin::DeviceNames;
  const struct {
    std::wstring id;
    std::string reserved, plain;
  } cases[] = {
      {L"NUL", "%4EUL.json", "NUL.json"},
      {L"con", "%63on.json", "con.json"},
      {L"Con.x", "%43on.x.json", "Con.x.json"},
      {L"AUX", "%41UX.json", "AUX.json"},
      {L"PRN", "%50RN.json", "PRN.json"},
      {L"COM1", "%43OM1.json", "COM1.json"},
      {L"lpt9.a.b", "%6Cpt9.a.b.json", "lpt9.a.b.json"},
      // Not device names: the escape alone keeps them apart.
      {L"COM0", "COM0.json", "COM0.json"},
      {L"NULL", "NULL.json", "NULL.json"},
      {L"xCON", "xCON.json", "xCON.json"},
      {L"CON x", "CON%20x.json", "CON%20x.json"},
  };
  for (const auto& [id, reserved, plain] : cases) {
    EXPECT_EQ(StoreFileName(id, 255, DeviceNames::kAreReserved), reserved);
    EXPECT_EQ(StoreFileName(id, 255, DeviceNames::kArePlain), plain);
  }
}

TEST(StoreFileName, NeverLooksLikeATemporaryFile) {
  // Ids made to look like a temporary file's name still get list names: never beginning with
  // "%~", always ending in ".json". A temporary name is the other way round, and no longer than
  // the list's, so that its path fits wherever the list's does.
  for (const wchar_t* id : {L"%~abc", L"~", L"%~", L".incoming-Settings", L"%7E"}) {
    const std::string name = StoreFileName(id);
    EXPECT_NE(name.rfind("%~", 0), 0u) << name;
    EXPECT_TRUE(name.ends_with(".json")) << name;
  }
  for (std::size_t length = 5; length <= 300; length += 59) {
    const std::string temporary = standin::TemporaryFileName(length, 0x123456789ABCDEFull);
    EXPECT_EQ(temporary.rfind("%~", 0), 0u) << temporary;
    EXPECT_LE(temporary.size(), length);
    EXPECT_FALSE(temporary.ends_with(".json")) << temporary;
  }
  EXPECT_NE(standin::TemporaryFileName(14, 1), standin::TemporaryFileName(14, 2));
}

TEST(StoreFileName, GivesAnIdTooLongForTheFolderAShorterNameOfItsOwn) {
  const std::wstring e_acute(60, L'\u00e9');
  std::string utf8, escaped_prefix;
  for (int i = 0; i < 60; ++i) utf8 += "\xc3\xa9";
  for (int i = 0; i < 30; ++i) escaped_prefix += "%C3%A9";
  const std::string e_acute_hash = standin::Sha256Hex(utf8);
  const struct {
    std::wstring id;
    std::size_t limit;
    std::string name;
  } cases[] = {
      {std::wstring(250, L'a'), 255, std::string(250, 'a') + ".json"},
      {std::wstring(251, L'a'), 255,
       std::string(185, 'a') + "~" + standin::Sha256Hex(std::string(251, 'a')) + ".json"},
      // The prefix ends before a %XX that would not fit whole.
      {e_acute, 255, escaped_prefix + "%C3~" + e_acute_hash + ".json"},
      {e_acute, 100, escaped_prefix.substr(0, 30) + "~" + e_acute_hash + ".json"},
      {e_acute, 60, "~" + e_acute_hash + ".json"},
  };
  for (const auto& [id, limit, name] : cases) {
    EXPECT_EQ(StoreFileName(id, limit), name);
    EXPECT_LE(StoreFileName(id, limit).size(), std::max<std::size_t>(limit, 70));
  }
  // Ids that share all the part that is kept still get names of their own.
  EXPECT_NE(StoreFileName(std::wstring(300, L'a') + L"1"),
            StoreFileName(std::wstring(300, L'a') + L"2"));
}

TEST(Sha256, GivesTheStandardDigests) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      // Around the block and padding edges: the length still fits the last block, or needs one
      // more.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& [message, digest] : cases) {
    EXPECT_EQ(standin::Sha256Hex(message), digest) << message.size() << " bytes";
  }
}

TEST(JumpListDocument, EscapesEverythingOutsidePrintableAscii) {
  const std::wstring path = L"C:\\a \"b\"";
  const std::wstring arguments({L'\r', 0x7F, 0xE9, 0xD83D, 0xDE00});
  const std::vector<standin::CategoryView> categories = {
      {L"A", {{false, path, arguments, L"t"}, {true, {}, {}, {}}}}};
  EXPECT_EQ(standin::JumpListDocument(L"x\ty", categories, {}),
            "{\n"
            "  \"appid\": \"x\\u0009y\",\n"
            "  \"categories\": [\n"
            "    {\"name\": \"A\", \"items\": [\n"
            "        {\"path\": \"C:\\\\a \\\"b\\\"\", \"arguments\": "
            "\"\\u000D\\u007F\\u00E9\\uD83D\\uDE00\", \"title\": \"t\"},\n"
            "        {\"separator\": true}\n"
            "      ]}\n"
            "  ],\n"
            "  \"tasks\": []\n"
            "}\n");
}

class StandInTest : public testing::ShellFixture {
 protected:
  ComApartment apartment_;
};

TEST_F(StandInTest, ListCallsBeforeBeginListAreUnexpected) {
  ComPtr<ICustomDestinationList> list;
  ASSERT_EQ(CoCreateInstance(CLSID_DestinationList, nullptr, CLSCTX_INPROC_SERVER,
                             IID_ICustomDestinationList, list.put_void()),
            S_OK);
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
  UINT count = 99;
  ASSERT_EQ(removed->GetCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(list->CommitList(), S_OK);
  EXPECT_EQ(list->CommitList(), E_UNEXPECTED);
}

TEST_F(StandInTest, FailedCallsSetOutPointersToNull) {
  FailCalls("CoCreateInstance:ShellLink#2,QueryInterface:IPropertyStore");
  ComPtr<IShellLinkW> link;
  ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                             link.put_void()),
            S_OK);
  IShellLinkW* second = reinterpret_cast<IShellLinkW*>(0x1);
  EXPECT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                             reinterpret_cast<void**>(&second)),
            E_FAIL);
  EXPECT_EQ(second, nullptr);
  IPropertyStore* properties = reinterpret_cast<IPropertyStore*>(0x1);
  EXPECT_EQ(link->QueryInterface(IID_IPropertyStore, reinterpret_cast<void**>(&properties)),
            E_FAIL);
  EXPECT_EQ(properties, nullptr);
  ComPtr<IObjectArray> not_a_link_interface;
  EXPECT_EQ(link->QueryInterface(IID_IObjectArray, not_a_link_interface.put_void()), E_NOINTERFACE);
  EXPECT_FALSE(not_a_link_interface);
}

TEST_F(StandInTest, CommitReplacesTheStoredListAndLeavesNoTemporaryFile) {
  for (const wchar_t* title : {L"first", L"second"}) {
    ComPtr<ICustomDestinationList> list;
    ASSERT_EQ(CoCreateInstance(CLSID_DestinationList, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ICustomDestinationList, list.put_void()),
              S_OK);
    UINT slots = 0;
    ComPtr<IObjectArray> removed;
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
    EXPECT_EQ(StoreFileCount(), 1u);
    const auto stored = Stored(L"../App");
    ASSERT_TRUE(stored);
    const std::wstring expected_title = std::wstring_view(title) == L"second" ? title : L"";
    EXPECT_EQ(
        stored->categories,
        (std::vector<testing::StoredCategory>{{L"A", {testing::Link(L"", L"", expected_title)}}}));
  }
}

TEST_F(StandInTest, ACommitLeavesWhatElseIsInItsFolderAlone) {
  // What a commit killed before its rename leaves, and lists whose names look like such a file.
  ASSERT_EQ(CommitEmptyList(L".incoming-Settings"), S_OK);
  ASSERT_EQ(CommitEmptyList(L"%~x"), S_OK);
  const std::filesystem::path leftover = std::filesystem::path(store_) / "%~0123abcdef";
  std::ofstream(leftover) << "half a list";
  ASSERT_EQ(CommitEmptyList(L"App"), S_OK);
  EXPECT_TRUE(Stored(L".incoming-Settings"));
  EXPECT_TRUE(Stored(L"%~x"));
  EXPECT_TRUE(Stored(L"App"));
  EXPECT_TRUE(std::filesystem::exists(leftover));
  EXPECT_EQ(StoreFileCount(), 4u);
}

TEST_F(StandInTest, CountsCallsPerOperationAndFailsOnlyThePlannedOne) {
  FailCalls("SetAppID#2");
  ComPtr<ICustomDestinationList> list;
  ASSERT_EQ(CoCreateInstance(CLSID_DestinationList, nullptr, CLSCTX_INPROC_SERVER,
                             IID_ICustomDestinationList, list.put_void()),
            S_OK);
  EXPECT_EQ(list->SetAppID(L"a"), S_OK);
  EXPECT_EQ(list->SetAppID(L"b"), E_FAIL);
  EXPECT_EQ(list->SetAppID(L"c"), S_OK);
  EXPECT_EQ(standin::CallCount(standin::Operation::SetAppID), 3u);
  EXPECT_EQ(standin::CallCount(standin::Operation::CoCreateDestinationList), 1u);
}

TEST_F(StandInTest, AnOutOfMemoryActionAnswersEOutOfMemoryForThatCallOnly) {
  FailCalls("SetAppID#2=oom,QueryInterface:IPropertyStore=oom,SetAppID#3");
  ComPtr<ICustomDestinationList> list;
  ASSERT_EQ(CoCreateInstance(CLSID_DestinationList, nullptr, CLSCTX_INPROC_SERVER,
                             IID_ICustomDestinationList, list.put_void()),
            S_OK);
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

using StandInDeathTest = StandInTest;

TEST_F(StandInDeathTest, AMisspeltPlanAborts) {
  EXPECT_DEATH(standin::SetFaultPlan("SetAppId"), "unknown fault operation");
  EXPECT_DEATH(standin::SetFaultPlan("SetAppID#0"), "bad call index");
  EXPECT_DEATH(standin::SetFaultPlan("CommitList#99999999999999999999"), "bad call index");
  EXPECT_DEATH(standin::SetFaultPlan("CommitList#-1"), "bad call index");
  EXPECT_DEATH(standin::SetFaultPlan("CommitList# 1"), "bad call index");
  EXPECT_DEATH(standin::SetFaultPlan("SetAppID=kill"), "unknown action");
  EXPECT_DEATH(standin::SetFaultPlan("SetAppID=OOM"), "unknown action");
}

TEST_F(StandInDeathTest, AReleasePastZeroAborts) {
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

TEST(StandInLeaks, AReferenceHeldAtTheLastUninitializeIsReported) {
  if (!standin::RuntimeIsOurs()) {
    GTEST_SKIP() << "the system's runtime ends no apartment of the stand-in's here; the DLL's "
                    "leak line at unload is checked by tests/wine/test_programs.py";
  }
  ::testing::internal::CaptureStderr();
  IShellLinkW* link = nullptr;
  {
    ComApartment outer;
    {
      ComApartment inner;
      CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                       reinterpret_cast<void**>(&link));
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ::testing::internal::CaptureStderr();
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "corvane-shell-standin: 1 objects still referenced, 0 task memory blocks still "
            "allocated\n");
  link->Release();
  EXPECT_FALSE(standin::StillHeld().any());
}

}  // namespace
}  // namespace corvane
