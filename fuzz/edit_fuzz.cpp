// Fuzz target for the pack as a container: a sequence of additions, insertions, removals, data
// changes by name and by index, lookups, clones, clears, and saves read back, each checked
// against a plain model of an ordered list of entries.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "fuzz_support.h"
#include "pack/resource_pack.h"

namespace {

using platform::ByteArray;
using platform::Text;

// Names drawn from a small pool, so that operations by name meet each other. Each comes with the
// name bytes it must be stored as, written out here rather than converted.
struct PoolName {
  // The name as handed to the pack's methods.
  Text text;
  // What GetEntries must report as the name: two bytes per unit, low byte first, closed by a zero
  // unit.
  ByteArray stored;
  bool keepsLimit;  // read back exactly from an image
};

// Each unit becomes its low byte, then its high byte: 'a' gives 0x61 0x00, and the closing 0 gives
// two zero bytes.
ByteArray Units(std::initializer_list<unsigned> units) {
  ByteArray out;
  for (unsigned u : units) {
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return out;
}

// The model compares stored bytes, so "a" and "A", and the two TTF paths, count as different
// names, and the pack is checked to treat them so. The empty name is never accepted by Add and
// never found.
const std::vector<PoolName>& Pool() {
  static const std::vector<PoolName> pool = {
      {"Create from Tovrin.txt", Units({'C', 'r', 'e', 'a', 't', 'e', ' ', 'f', 'r', 'o', 'm', ' ',
                                        'T', 'o', 'v', 'r', 'i', 'n', '.', 't', 'x', 't', 0}),
       true},
      {"a", Units({'a', 0}), true},
      {"A", Units({'A', 0}), true},
      {"TTF\\x.ttf", Units({'T', 'T', 'F', '\\', 'x', '.', 't', 't', 'f', 0}), true},
      {"TTF/x.ttf", Units({'T', 'T', 'F', '/', 'x', '.', 't', 't', 'f', 0}), true},
      {"\xD6\xD0\xCE\xC4.dll", Units({0x4E2D, 0x6587, '.', 'd', 'l', 'l', 0}), true},  // 中文.dll
      {"\xD6\xD0", Units({0x4E2D, 0}), false},  // 中: its last unit has a high byte
      {"", {}, true},
  };
  return pool;
}

struct ModelEntry {
  std::size_t name;  // index into the pool
  std::int32_t size;
  ByteArray data;
};
using Model = std::vector<ModelEntry>;

// Order counts: entry i of the pack must match model entry i in name bytes, size and data, and the
// counts must agree.
bool Matches(pack::ResourcePack& pack, const Model& model) {
  std::vector<pack::PackEntry> entries;
  pack.GetEntries(entries);
  if (entries.size() != model.size() || pack.Count() != static_cast<std::int32_t>(model.size())) {
    return false;
  }
  for (std::size_t i = 0; i < model.size(); ++i) {
    if (entries[i].name != Pool()[model[i].name].stored || entries[i].size != model[i].size ||
        entries[i].data != model[i].data) {
      return false;
    }
  }
  return true;
}

// The model's answers: 1-based indices, -1 for none.
std::int32_t ModelIndexOfName(const Model& model, std::size_t name) {
  if (Pool()[name].text.empty()) return -1;
  // Names can repeat, since Add does not reject duplicates; the first match gives the lowest
  // index, as the pack's lookups are expected to.
  for (std::size_t i = 0; i < model.size(); ++i) {
    if (Pool()[model[i].name].stored == Pool()[name].stored)
      return static_cast<std::int32_t>(i + 1);
  }
  return -1;
}

std::int32_t ModelIndexOfData(const Model& model, const ByteArray& data) {
  // Empty data is never found, even though the template's entry holds none.
  if (data.empty()) return -1;
  for (std::size_t i = 0; i < model.size(); ++i) {
    if (model[i].data == data) return static_cast<std::int32_t>(i + 1);
  }
  return -1;
}

bool InRange(const Model& model, std::int32_t index) {
  return index >= 1 && index <= static_cast<std::int32_t>(model.size());
}

ModelEntry& At(Model& model, std::int32_t index) {
  return model[static_cast<std::size_t>(index - 1)];
}

class Run {
 public:
  explicit Run(fuzz::Input& input) : in_(input), pack_(std::make_unique<pack::ResourcePack>()) {}

  void Step() {
    // Cases 0 to 12 are operations; 13 and 14 both run the full comparison.
    switch (in_.Byte() % 15) {
      case 0:
        Add(std::nullopt);
        break;
      case 1:
        Add(Index());
        break;
      case 2: {
        const std::size_t name = Name();
        const std::int32_t index = ModelIndexOfName(model_, name);
        fuzz::Check(pack_->RemoveByName(Pool()[name].text) == (index != -1), "RemoveByName");
        if (index != -1) model_.erase(model_.begin() + (index - 1));
        break;
      }
      case 3: {
        // Index() gives -1 to size+2: with three entries, -1, 0, 4 and 5 are out of range and must
        // be refused.
        const std::int32_t index = Index();
        fuzz::Check(pack_->RemoveByIndex(index) == InRange(model_, index), "RemoveByIndex");
        if (InRange(model_, index)) model_.erase(model_.begin() + (index - 1));
        break;
      }
      case 4: {
        const std::size_t name = Name();
        const ByteArray data = Data();
        const std::int32_t index = ModelIndexOfName(model_, name);
        fuzz::Check(pack_->SetDataByName(Pool()[name].text, data) == (index != -1),
                    "SetDataByName");
        // The entry keeps its name and place; empty data is accepted here, unlike in AddEntry.
        if (index != -1) At(model_, index) = {At(model_, index).name, Size(data), data};
        break;
      }
      case 5: {
        const std::int32_t index = Index();
        const ByteArray data = Data();
        fuzz::Check(pack_->SetDataByIndex(index, data) == InRange(model_, index), "SetDataByIndex");
        if (InRange(model_, index)) At(model_, index) = {At(model_, index).name, Size(data), data};
        break;
      }
      case 6: {
        const std::size_t name = Name();
        const std::int32_t index = ModelIndexOfName(model_, name);
        // A missing name reads as empty bytes, like an entry without data; IndexOfName then tells
        // the two apart.
        fuzz::Check(pack_->GetDataByName(Pool()[name].text) ==
                        (index == -1 ? ByteArray{} : At(model_, index).data),
                    "GetDataByName");
        fuzz::Check(pack_->IndexOfName(Pool()[name].text) == index, "IndexOfName");
        break;
      }
      case 7: {
        const std::int32_t index = Index();
        const bool in = InRange(model_, index);
        fuzz::Check(pack_->GetDataByIndex(index) == (in ? At(model_, index).data : ByteArray{}),
                    "GetDataByIndex");
        // An index out of range gives an empty name.
        fuzz::Check(pack_->GetNameByIndex(index) == (in ? Pool()[At(model_, index).name].text : ""),
                    "GetNameByIndex");
        break;
      }
      case 8: {
        const ByteArray data = Data();
        const std::int32_t index = ModelIndexOfData(model_, data);
        fuzz::Check(pack_->IndexOfData(data) == index, "IndexOfData");
        fuzz::Check(
            pack_->GetNameByData(data) == (index == -1 ? "" : Pool()[At(model_, index).name].text),
            "GetNameByData");
        break;
      }
      case 9:
        CloneAndGoOn();
        break;
      case 10:
        SaveAndReadBack();
        break;
      case 11:
        pack_->Clear();
        model_.clear();
        break;
      case 12: {
        const bool seeded = model_.empty();
        fuzz::Check(pack_->InitFromTemplate() == seeded, "InitFromTemplate");
        // The template holds one entry named as pool entry 0, with no data; it succeeds only on an
        // empty pack.
        if (seeded) model_.push_back({0, 0, {}});
        break;
      }
      default:
        fuzz::Check(Matches(*pack_, model_), "entries differ from the model");
        break;
    }
    // Count is checked after every step, whichever case ran.
    fuzz::Check(pack_->Count() == static_cast<std::int32_t>(model_.size()), "Count");
  }

  void Finish() {
    fuzz::Check(Matches(*pack_, model_), "entries differ from the model at the end");
    CheckOriginal();
  }

 private:
  static std::int32_t Size(const ByteArray& data) { return static_cast<std::int32_t>(data.size()); }

  std::size_t Name() { return in_.Byte() % Pool().size(); }
  // Mostly in range, sometimes just outside it on either side.
  std::int32_t Index() { return static_cast<std::int32_t>(in_.Byte() % (model_.size() + 4)) - 1; }
  // From 0 to 3 bytes, so empty data, which AddEntry refuses, comes up often.
  ByteArray Data() { return in_.Bytes(in_.Byte() % 4); }

  // Refused when the pack is empty, the name is empty or the data is empty. A position in range
  // inserts before that entry: with two entries, position 1 makes the new one index 1; nullopt,
  // -1, 0 or 3 append it.
  void Add(std::optional<std::int32_t> position) {
    const std::size_t name = Name();
    const ByteArray data = Data();
    const bool accepted = !model_.empty() && !Pool()[name].text.empty() && !data.empty();
    fuzz::Check(pack_->AddEntry(position, Pool()[name].text, data) == accepted, "AddEntry");
    if (!accepted) return;
    const ModelEntry entry{name, Size(data), data};
    if (position && InRange(model_, *position)) {
      model_.insert(model_.begin() + (*position - 1), entry);
    } else {
      model_.push_back(entry);
    }
  }

  // Goes on with the clone; the original must keep what it held, whatever happens to the clone.
  void CloneAndGoOn() {
    // Only the latest clone's source is kept, so the previous one is checked before it is dropped.
    CheckOriginal();
    std::unique_ptr<pack::ResourcePack> copy = pack_->Clone();
    fuzz::Check(Matches(*copy, model_), "a clone differs from its source");
    // The source is set aside untouched, with a copy of the model as it stood; later steps change
    // only the clone.
    original_ = std::move(pack_);
    originalModel_ = model_;
    pack_ = std::move(copy);
  }

  void CheckOriginal() {
    if (original_)
      fuzz::Check(Matches(*original_, originalModel_), "changing a clone changed its source");
  }

  // A save reads back to the same entries when every name keeps the format's limit on names.
  void SaveAndReadBack() {
    const ByteArray image = pack_->SaveToBytes();
    // An empty pack saves to no bytes, and reading those back must still succeed with no entries.
    fuzz::Check(image.empty() == model_.empty(), "SaveToBytes");
    auto back = std::make_unique<pack::ResourcePack>();
    fuzz::Check(back->LoadFromBytes(image), "LoadFromBytes");
    fuzz::Check(back->Count() == static_cast<std::int32_t>(model_.size()), "count read back");
    for (const ModelEntry& entry : model_) {
      // A name whose last unit has a high byte does not read back exactly, so only the count is
      // checked and the steps go on with the pack in memory.
      if (!Pool()[entry.name].keepsLimit) return;
    }
    fuzz::Check(Matches(*back, model_), "a saved pack read back differently");
    // Later steps then work on a pack that came from an image.
    pack_ = std::move(back);
  }

  fuzz::Input& in_;
  std::unique_ptr<pack::ResourcePack> pack_;
  Model model_;
  std::unique_ptr<pack::ResourcePack> original_;
  Model originalModel_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  Run run(input);
  // At most 64 steps, fewer when the input runs out; Finish checks the working pack and the latest
  // clone's source.
  for (int steps = 0; steps < 64 && !input.empty(); ++steps) run.Step();
  run.Finish();
  return 0;
}
