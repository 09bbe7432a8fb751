/*
 * Drives automation objects late-bound through IDispatch. ComCreate loads a type library from the
 * system folder, finds the coclass by name and creates an instance from that coclass's GUID.
 * ComCallMethod and ComWriteProperty look a member up by name, turn ComValue arguments into
 * VARIANTs and call Invoke. Small owner classes release interfaces, strings, variants and type
 * attributes on every return path, so each early failure frees what was made before it. Texts
 * reach COM through Widen, which converts from the ANSI code page to UTF-16.
 */
#include "platform/com.h"

// windows.h first: the headers after it need it.
// clang-format off
#include <windows.h>
#include <oleauto.h>
// clang-format on

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "platform/shell_paths.h"
#include "platform/text.h"

namespace platform {
namespace {

// One owner per resource kind, so that every early return releases what was made so far.

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() { reset(); }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* get() const { return ptr_; }
  T* operator->() const { return ptr_; }
  explicit operator bool() const { return ptr_ != nullptr; }
  // Releases any interface already held before handing out the slot, so an out-parameter call
  // cannot overwrite a live pointer and leak it.
  T** put() {
    reset();
    return &ptr_;
  }
  void reset() {
    if (ptr_ != nullptr) ptr_->Release();
    ptr_ = nullptr;
  }

 private:
  T* ptr_ = nullptr;
};

class UniqueBstr {
 public:
  UniqueBstr() = default;
  ~UniqueBstr() { SysFreeString(bstr_); }
  UniqueBstr(const UniqueBstr&) = delete;
  UniqueBstr& operator=(const UniqueBstr&) = delete;
  BSTR get() const { return bstr_; }
  BSTR* put() {
    SysFreeString(bstr_);
    bstr_ = nullptr;
    return &bstr_;
  }

 private:
  BSTR bstr_ = nullptr;
};

class UniqueVariant {
 public:
  UniqueVariant() { VariantInit(&value_); }
  ~UniqueVariant() { VariantClear(&value_); }
  UniqueVariant(const UniqueVariant&) = delete;
  UniqueVariant& operator=(const UniqueVariant&) = delete;
  VARIANT* get() { return &value_; }
  // Hands the object over to the caller; nothing when the variant holds no object.
  IDispatch* releaseDispatch() {
    if (value_.vt != VT_DISPATCH) return nullptr;
    IDispatch* dispatch = value_.pdispVal;
    // Marks the variant empty so that VariantClear in the destructor leaves alone the reference
    // now owned by the caller.
    value_.vt = VT_EMPTY;
    value_.pdispVal = nullptr;
    return dispatch;
  }

 private:
  VARIANT value_;
};

// Arguments of one dispatch call, kept in the reverse order that Invoke takes them.
class VariantList {
 public:
  // VariantInit gives every slot VT_EMPTY, so the destructor's VariantClear is harmless on slots
  // ToVariant never filled, as when a conversion fails partway through.
  explicit VariantList(std::size_t count) : items_(count) {
    for (VARIANT& item : items_) VariantInit(&item);
  }
  ~VariantList() {
    for (VARIANT& item : items_) VariantClear(&item);
  }
  VariantList(const VariantList&) = delete;
  VariantList& operator=(const VariantList&) = delete;
  VARIANT* data() { return items_.data(); }
  VARIANT& operator[](std::size_t i) { return items_[i]; }
  UINT size() const { return static_cast<UINT>(items_.size()); }

 private:
  std::vector<VARIANT> items_;
};

class UniqueTypeAttr {
 public:
  explicit UniqueTypeAttr(ITypeInfo* info) : info_(info) {
    // A failed GetTypeAttr leaves attr_ null, which get() reports to the caller and the destructor
    // skips.
    if (FAILED(info_->GetTypeAttr(&attr_))) attr_ = nullptr;
  }
  ~UniqueTypeAttr() {
    if (attr_ != nullptr) info_->ReleaseTypeAttr(attr_);
  }
  UniqueTypeAttr(const UniqueTypeAttr&) = delete;
  UniqueTypeAttr& operator=(const UniqueTypeAttr&) = delete;
  const TYPEATTR* get() const { return attr_; }

 private:
  // Not owned. In ComCreate the ComPtr holding it is declared first and so outlives this object.
  ITypeInfo* info_;
  TYPEATTR* attr_ = nullptr;
};

// Invoke may fill it with strings of its own when the object raises an exception.
class UniqueExcepInfo {
 public:
  UniqueExcepInfo() = default;
  ~UniqueExcepInfo() {
    SysFreeString(info_.bstrSource);
    SysFreeString(info_.bstrDescription);
    SysFreeString(info_.bstrHelpFile);
  }
  UniqueExcepInfo(const UniqueExcepInfo&) = delete;
  UniqueExcepInfo& operator=(const UniqueExcepInfo&) = delete;
  EXCEPINFO* get() { return &info_; }

 private:
  EXCEPINFO info_{};
};

std::wstring Widen(const Text& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The byte length is passed explicitly, so the result carries no terminating zero. This first
  // call only measures, and the second fills a string of exactly that many units.
  const int units = ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (units <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), size, wide.data(), units);
  return wide;
}

// False when the string could not be allocated.
bool ToVariant(const ComValue& value, VARIANT& out) {
  if (const std::int32_t* number = std::get_if<std::int32_t>(&value)) {
    out.vt = VT_I4;
    out.lVal = *number;
    return true;
  }
  const std::wstring wide = Widen(std::get<Text>(value));
  // Copies exactly the converted units into the BSTR. The VARIANT then owns it, and VariantList's
  // destructor frees it.
  BSTR bstr = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
  if (bstr == nullptr) return false;
  out.vt = VT_BSTR;
  out.bstrVal = bstr;
  return true;
}

bool FindMember(IDispatch* dispatch, const Text& name, DISPID& id) {
  std::wstring wide = Widen(name);
  LPOLESTR names[] = {wide.data()};
  return SUCCEEDED(dispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
}

// The type info of the coclass that the library calls `name`, or nothing.
void FindCoclass(ITypeLib* library, const std::wstring& name, ComPtr<ITypeInfo>& found) {
  const UINT count = library->GetTypeInfoCount();
  for (UINT i = 0; i < count; ++i) {
    TYPEKIND kind;
    // Only coclasses are candidates, so an interface or other type with the same name is passed
    // over.
    if (FAILED(library->GetTypeInfoType(i, &kind)) || kind != TKIND_COCLASS) continue;
    UniqueBstr itemName;
    if (FAILED(library->GetDocumentation(static_cast<INT>(i), itemName.put(), nullptr, nullptr,
                                         nullptr)) ||
        itemName.get() == nullptr || std::wcscmp(itemName.get(), name.c_str()) != 0) {
      continue;
    }
    // Stops at the first coclass of that name whose type info loads. A failed load moves on to the
    // next matching entry.
    if (SUCCEEDED(library->GetTypeInfo(i, found.put()))) return;
  }
}

}  // namespace

ComObject::~ComObject() { reset(); }

ComObject& ComObject::operator=(ComObject&& other) noexcept {
  // Takes the other's pointer and clears it before reset releases what this object held, and skips
  // self-assignment, which would release the very object it keeps.
  if (this != &other) reset(std::exchange(other.dispatch_, nullptr));
  return *this;
}

void ComObject::reset(IDispatch* dispatch) {
  if (dispatch_ != nullptr) dispatch_->Release();
  dispatch_ = dispatch;
}

bool ComCreate(ComObject& object, const Text& className, const Text& typeLibraryFile) {
  object.reset();
  // Never a bare name: the loader would look in the current folder first.
  Text systemFolder = BlankText(MAX_PATH);
  const std::uint32_t length = SystemFolderPath(systemFolder);
  // A zero length, or one that fills the whole buffer, is treated as failure, so a truncated
  // folder never forms the library path.
  if (length == 0 || length >= systemFolder.size()) return false;
  // Cuts the blank text down to the folder's length before the backslash and file name are
  // appended.
  systemFolder.resize(length);
  const std::wstring libraryPath = Widen(systemFolder + "\\" + typeLibraryFile);

  ComPtr<ITypeLib> library;
  if (FAILED(LoadTypeLib(libraryPath.c_str(), library.put()))) return false;
  ComPtr<ITypeInfo> coclass;
  FindCoclass(library.get(), Widen(className), coclass);
  if (!coclass) return false;
  UniqueTypeAttr attr(coclass.get());
  if (attr.get() == nullptr) return false;

  IDispatch* dispatch = nullptr;
  // Creates the class from the GUID in the coclass's attributes and asks for IDispatch directly,
  // so the object is afterwards driven only by member name.
  if (FAILED(CoCreateInstance(attr.get()->guid, nullptr, CLSCTX_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&dispatch)))) {
    return false;
  }
  // The object takes the reference only here. After the reset at the top, every earlier failure
  // leaves it empty.
  object.reset(dispatch);
  return true;
}

ComObject ComCallMethod(const ComObject& object, const Text& methodName,
                        std::span<const ComValue> arguments) {
  IDispatch* dispatch = object.get();
  DISPID id;
  if (dispatch == nullptr || !FindMember(dispatch, methodName, id)) return {};

  VariantList list(arguments.size());
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    // Invoke takes arguments last to first, so with three arguments index 0 goes to slot 2 and
    // index 2 to slot 0. A string that cannot be allocated ends the call before Invoke runs.
    if (!ToVariant(arguments[i], list[arguments.size() - 1 - i])) return {};
  }
  DISPPARAMS params{};
  params.rgvarg = list.data();
  params.cArgs = list.size();

  UniqueVariant result;
  UniqueExcepInfo exception;
  UINT badArgument = 0;
  if (FAILED(dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                              result.get(), exception.get(), &badArgument))) {
    return {};
  }
  // A result that is not an object stays in result and is cleared with it, so the caller receives
  // an empty ComObject.
  return ComObject(result.releaseDispatch());
}

bool ComWriteProperty(const ComObject& object, const Text& propertyName, const ComValue& value) {
  IDispatch* dispatch = object.get();
  DISPID id;
  if (dispatch == nullptr || !FindMember(dispatch, propertyName, id)) return false;

  VariantList list(1);
  if (!ToVariant(value, list[0])) return false;
  // A property write passes its one value as the named argument DISPID_PROPERTYPUT, which Invoke
  // requires with DISPATCH_PROPERTYPUT.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{};
  params.rgvarg = list.data();
  params.cArgs = 1;
  params.rgdispidNamedArgs = &named;
  params.cNamedArgs = 1;

  UniqueExcepInfo exception;
  UINT badArgument = 0;
  // No result variant is requested. Exception strings that Invoke may fill in are freed by
  // UniqueExcepInfo.
  return SUCCEEDED(dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                                    &params, nullptr, exception.get(), &badArgument));
}

bool ComIsEmpty(const ComObject& object) { return object.get() == nullptr; }

void ComClear(ComObject& object) { object.reset(); }

}  // namespace platform
