// The skin kit's controls, drawn into their window's back buffer.

#include <map>
#include <string>

#include "platform/ui/layout_pictures.h"
#include "platform/ui/skin_kit.h"

namespace platform::skin_kit {

namespace {

// Fonts by face name, made once and kept until the kit stops.
std::map<std::wstring, HFONT>& Fonts() {
  static std::map<std::wstring, HFONT> fonts;
  return fonts;
}

// Each face is created once and cached, and the same handle is returned until Stop clears the map.
HFONT KitFont(const wchar_t* face) {
  auto& fonts = Fonts();
  auto found = fonts.find(face);
  if (found != fonts.end()) return found->second;
  LOGFONTW font{};
  // A negative height asks for a character height of 12 logical units rather than a cell height.
  font.lfHeight = -12;
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = DEFAULT_CHARSET;
  font.lfQuality = ANTIALIASED_QUALITY;
  // Copies the face name, truncated to fit the fixed face-name field, including its terminator.
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  HFONT handle = CreateFontIndirectW(&font);
  fonts.emplace(face, handle);
  return handle;
}

// Drawn over the strip's dark skin.
constexpr COLORREF kLabelColour = RGB(0xCF, 0xE2, 0xF2);

class LabelExControl final : public Control {
 public:
  // settings_ refers into the layout, so the layout must outlive the control. The shown text
  // starts as the layout's text.
  LabelExControl(const ControlLayout& layout, ControlIndex index, ControlHost& host)
      : Control(layout, index, host),
        settings_(std::get<LabelEx>(layout.settings)),
        text_(settings_.text) {}

  void Paint(HDC dc, PixelSurface) override { DrawLabelText(dc, Rect(), settings_.font, text_); }
  bool Drawn() const override { return true; }
  bool TakesInput() const override { return false; }

  // Replaces the shown text and invalidates the control so that it is repainted with the new text.
  bool SetText(const std::wstring& text) override {
    text_ = text;
    Invalidate();
    return true;
  }

 private:
  const LabelEx& settings_;
  std::wstring text_;
};

class ButtonExControl final : public PushControl {
 public:
  ButtonExControl(const ControlLayout& layout, ControlIndex index, ControlHost& host)
      : PushControl(layout, index, host), settings_(std::get<ButtonEx>(layout.settings)) {}

  void Paint(HDC, PixelSurface surface) override {
    PictureId id = settings_.normal;
    // The pressed picture shows only while the button is held with the pointer over it. Hover
    // shows when only one of the two holds. A disabled button always shows its normal picture.
    if (Enabled() && Pressed() && Over()) {
      id = settings_.pressed;
    } else if (Enabled() && (Over() || Pressed())) {
      id = settings_.hover;
    }
    // An id that does not resolve to a picture draws nothing.
    if (const Picture* picture = LayoutPicture(id)) DrawInside(surface, *picture);
  }

  bool Drawn() const override { return true; }
  bool TakesInput() const override { return Enabled(); }

 private:
  const ButtonEx& settings_;
};

class WindowExControl final : public Control {
 public:
  WindowExControl(const ControlLayout& layout, ControlIndex index, ControlHost& host)
      : Control(layout, index, host), settings_(std::get<WindowEx>(layout.settings)) {}

  // The skin covers the whole window, whatever the control's own rectangle.
  void Paint(HDC, PixelSurface surface) override {
    const Picture* picture = LayoutPicture(settings_.background);
    if (!picture || picture->width < 1 || picture->height < 1) return;
    // Tiles from the top-left corner; the last row and column are clipped by DrawPicture. For
    // example, a 100x60 tile on a 250x130 surface is drawn at x 0, 100 and 200 and at y 0, 60 and
    // 120.
    for (int y = 0; y < surface.height; y += picture->height) {
      for (int x = 0; x < surface.width; x += picture->width) {
        DrawPicture(surface, *picture, x, y, 0, 0, surface.width, surface.height);
      }
    }
  }
  bool IsWindowSkin() const override { return true; }
  bool Drawn() const override { return true; }
  bool TakesInput() const override { return false; }

 private:
  const WindowEx& settings_;
};

}  // namespace

void Start() {}

void Stop() {
  // Deletes every cached font. Clearing the map means any later KitFont call creates fresh
  // handles.
  for (auto& [face, font] : Fonts()) DeleteObject(font);
  Fonts().clear();
}

std::unique_ptr<Control> CreateControl(const ControlLayout& layout, ControlIndex index,
                                       ControlHost& host) {
  if (std::holds_alternative<LabelEx>(layout.settings)) {
    return std::make_unique<LabelExControl>(layout, index, host);
  }
  if (std::holds_alternative<ButtonEx>(layout.settings)) {
    return std::make_unique<ButtonExControl>(layout, index, host);
  }
  if (std::holds_alternative<WindowEx>(layout.settings)) {
    return std::make_unique<WindowExControl>(layout, index, host);
  }
  // PictureBox and PictureButton are not kit kinds, so they yield null.
  return nullptr;
}

void DrawLabelText(HDC dc, const RECT& rect, const wchar_t* face, const std::wstring& text) {
  RECT box = rect;
  HGDIOBJ previous = SelectObject(dc, KitFont(face));
  // A transparent background keeps the skin pixels already drawn under the text.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kLabelColour);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // Selects the previous object back, so the kit font stays owned by the cache and is not left
  // selected in the caller's DC.
  SelectObject(dc, previous);
}

bool ReplacesFrame(const ControlLayout& layout) {
  return std::holds_alternative<WindowEx>(layout.settings);
}

}  // namespace platform::skin_kit
