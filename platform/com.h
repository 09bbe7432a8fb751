#pragma once
// Late-bound automation: objects made from a class named in a type library and driven through
// their dispatch interface by member name. COM must already be initialised on the calling thread.

#include <cstdint>
#include <span>
#include <variant>

#include "platform/types.h"

struct IDispatch;

namespace platform {

// An object variable: holds one automation object or nothing, and releases what it holds.
class ComObject {
 public:
  ComObject() = default;
  // Takes over one reference.
  explicit ComObject(IDispatch* dispatch) : dispatch_(dispatch) {}
  ~ComObject();
  ComObject(ComObject&& other) noexcept : dispatch_(other.dispatch_) { other.dispatch_ = nullptr; }
  ComObject& operator=(ComObject&& other) noexcept;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  IDispatch* get() const { return dispatch_; }
  // Releases the object held, then takes over one reference to the new one.
  void reset(IDispatch* dispatch = nullptr);

 private:
  IDispatch* dispatch_ = nullptr;
};

// A value handed to an automation object: a text reaches it as a UTF-16 string converted from
// the ANSI code page, an integer as a 32-bit signed integer.
using ComValue = std::variant<Text, std::int32_t>;

// Creates the class that the type library file in the system folder calls className. False,
// and the variable left empty, when no object could be made.
bool ComCreate(ComObject& object, const Text& className, const Text& typeLibraryFile);
// Calls a method by name. The result holds the object that the method returned; it is empty
// when the call failed or the method returned no object.
ComObject ComCallMethod(const ComObject& object, const Text& methodName,
                        std::span<const ComValue> arguments = {});
// True exactly when the object accepted the write.
bool ComWriteProperty(const ComObject& object, const Text& propertyName, const ComValue& value);
bool ComIsEmpty(const ComObject& object);
void ComClear(ComObject& object);

}  // namespace platform
