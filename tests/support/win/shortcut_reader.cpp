#include "support/win/shortcut_reader.h"

#include <cstring>

#include "platform_win/win32_error.h"
#include "support/temp_dir.h"

namespace tarsel::test {
namespace {

template <typename T>
T HeaderField(const std::string& bytes, size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

ComPtr<IShellLinkW> NewShellLink() {
  ComPtr<IShellLinkW> link;
  ThrowIfFailed(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void()),
                "CoCreateInstance");
  return link;
}

ShortcutFields ReadShortcut(const std::filesystem::path& file) {
  const auto link = NewShellLink();
  ComPtr<IPersistFile> persist;
  ThrowIfFailed(link.As(persist), "QueryInterface(IPersistFile)");
  ThrowIfFailed(persist->Load(file.wstring().c_str(), STGM_READ), "IPersistFile::Load");
  ShortcutFields fields;
  wchar_t text[INFOTIPSIZE] = {};
  LPITEMIDLIST items = nullptr;
  if (SUCCEEDED(link->GetIDList(&items)) && items) {
    SHGetPathFromIDListW(items, text);
    CoTaskMemFree(items);
  }
  fields.target = text;
  text[0] = 0;
  link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
  fields.raw_target = text;
  text[0] = 0;
  link->GetWorkingDirectory(text, MAX_PATH);
  fields.working_directory = text;
  text[0] = 0;
  link->GetDescription(text, INFOTIPSIZE);
  fields.description = text;
  text[0] = 0;
  link->GetIconLocation(text, MAX_PATH, &fields.icon_index);
  fields.icon_file = text;
  text[0] = 0;
  link->GetArguments(text, INFOTIPSIZE);
  fields.arguments = text;
  link->GetShowCmd(&fields.show_command);
  link->GetHotkey(&fields.hot_key);

  const std::string bytes = ReadFileBytes(file);
  if (bytes.size() >= 0x4C && HeaderField<uint32_t>(bytes, 0) == 0x4C) {
    fields.file_flags = HeaderField<uint32_t>(bytes, 0x14);
    fields.file_show_command = HeaderField<uint32_t>(bytes, 0x3C);
    fields.file_hot_key = HeaderField<uint16_t>(bytes, 0x40);
  }
  return fields;
}

}  // namespace tarsel::test
