// The small widget layer the program is built on: application object, form, list view, list
// item and button. Backends (qt/, win32/) implement it; no toolkit type appears here.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Sizes and places are in pixels at 96 dots per inch; backends scale them to the screen.
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};

// The edges of the form's client area whose distance a control keeps when the form resizes.
enum TAnchorKind : unsigned {
    akLeft = 1u << 0,
    akTop = 1u << 1,
    akRight = 1u << 2,
    akBottom = 1u << 3
};
using TAnchors = unsigned;

// What changed in a list row: its text, its image, or its state (selection and focus).
enum TItemChange { ctText, ctImage, ctState };

enum class TSystemColour { ButtonFace, WindowText };

struct TFontDefinition {
    std::string_view Name;
    int PixelHeight = 0;
    TSystemColour Colour = TSystemColour::WindowText;
    // Faces for the characters `Name` lacks, in order, as a system's font linking gives a Latin
    // face a Japanese one; a backend whose system links faces itself (Windows') leaves them.
    std::span<const std::string_view> Fallbacks = {};
};

// How the desktop knows the program: the name it shows, and the reverse-DNS id under which its
// desktop entry and icon are installed. The program hands it to Initialize; a backend that has
// no use for it (Win32 takes both from the executable's resources) ignores it.
struct TProgramIdentity {
    std::string_view Name;
    std::string_view DesktopId;
};

struct TFormDefinition {
    std::string_view Caption;
    int Left = 0;
    int Top = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
    TSystemColour Colour = TSystemColour::ButtonFace;
    TFontDefinition Font;
};

struct TListColumnDefinition {
    std::string_view Caption;
    int Width = 0;
};

struct TListViewDefinition {
    TBounds Bounds;
    TAnchors Anchors = akLeft | akTop;
    int TabOrder = 0;
    std::span<const TListColumnDefinition> Columns;
    std::string_view AccessibleName;
    // What assistive technology says for a row's first column where it shows no text; a list
    // that names no such rows leaves it out.
    std::string_view EmptyCaptionAccessibleName = {};
};

struct TButtonDefinition {
    TBounds Bounds;
    TAnchors Anchors = akLeft | akTop;
    int TabOrder = 0;
    std::string_view Caption;
    std::string_view AccessibleName;
    bool Enabled = true;
};

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

// A component is released with its owner, the last one made first.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner) : owner_(owner) {}
    ~TComponent() override { DestroyComponents(); }

    TComponent* Owner() const { return owner_; }

protected:
    template <class T, class... Args> T& Own(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *component;
        owned_.push_back(std::move(component));
        return result;
    }

    // Lets a derived class release what it owns before its own toolkit state goes.
    void DestroyComponents() {
        while (!owned_.empty()) {
            owned_.pop_back();
        }
    }

private:
    TComponent* owner_;
    std::vector<std::unique_ptr<TComponent>> owned_;
};

class TForm;

class TControl : public TComponent {
public:
    ~TControl() override;

    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Focused() const;
    void SetFocus();

    // Where the control is now, in the form's client area, at 96 dpi; for a form, where its
    // client area is on the screen and its size.
    TBounds BoundsRect() const;

    // The backend's native widget (a QWidget* or an HWND), for the backend's own use and tests.
    void* Handle() const;

    struct Impl;

    // Only the backend knows its Impl, so only it destroys one (ControlQt.cpp,
    // ControlWin32.cpp); the rest of a control's lifetime is the same everywhere (Control.cpp).
    struct ImplDeleter {
        ImplDeleter() = default;
        // Takes over from the std::make_unique of a backend's Impl or of a type derived from it.
        template <class T> ImplDeleter(const std::default_delete<T>& /*unused*/) noexcept {}
        void operator()(Impl* impl) const noexcept;
    };
    using ImplPointer = std::unique_ptr<Impl, ImplDeleter>;

protected:
    TControl(TComponent* owner, ImplPointer impl);
    Impl& impl() const { return *impl_; }

private:
    ImplPointer impl_;
};

class TListView;

// One row: the first column's text and the texts of the columns after it.
class TListItem {
public:
    TListItem(TListView& owner, std::size_t index, std::string_view caption,
              std::span<const std::string_view> subItems);

    const std::string& Caption() const { return caption_; }
    const std::vector<std::string>& SubItems() const { return subItems_; }
    std::size_t Index() const { return index_; }
    TListView& ListView() const { return owner_; }

    bool Selected() const;
    void SetSelected(bool selected);

private:
    TListView& owner_;
    std::size_t index_;
    std::string caption_;
    std::vector<std::string> subItems_;
};

// A report-style list with column headers: single whole-row selection, no editing, no sorting,
// and a selection that stays visible while the list lacks the focus.
class TListView : public TControl {
public:
    TListView(TForm& parent, const TListViewDefinition& definition);
    ~TListView() override;

    TListItem& AddItem(std::string_view caption, std::span<const std::string_view> subItems);
    std::size_t ItemCount() const { return items_.size(); }
    TListItem& Item(std::size_t index) const { return *items_.at(index); }

    // The selected row, or none.
    TListItem* Selected() const;

    // Raised for every change the toolkit reports for a row: its text, image or state.
    std::function<void(TObject* sender, TListItem* item, TItemChange change)> OnChange;

private:
    friend class TListItem;
    std::vector<std::unique_ptr<TListItem>> items_;
};

class TButton : public TControl {
public:
    TButton(TForm& parent, const TButtonDefinition& definition);
    ~TButton() override;

    // Raised by a mouse click, or by the keyboard while the button has the focus.
    std::function<void(TObject* sender)> OnClick;
};

// A top-level window; it owns its controls.
class TForm : public TControl {
public:
    TForm(TComponent* owner, const TFormDefinition& definition);
    ~TForm() override;

    std::string Caption() const;
    void Show();
    void Close();

protected:
    template <class Control, class Definition> Control& Add(const Definition& definition) {
        return Own<Control>(*this, definition);
    }
};

// The program's application object: it owns the forms, and its message loop runs until the
// main form closes.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Starts the toolkit for the program of this identity. The window icon is the program's
    // own art, which it links in as a Windows program links MAINICON: on Qt, the resources
    // ":/program-icon/SIZE.rgba", raw 8-bit RGBA pixels for sizes 16, 24, 32, 48 and 64.
    void Initialize(const TProgramIdentity& identity);

    // Set before the main form is made: the main form itself then carries the taskbar button.
    bool MainFormOnTaskBar = false;

    // Makes a form owned by the application; the first one made becomes the main form.
    template <class Form> void CreateForm(Form*& reference) {
        Form& form = Own<Form>(this);
        reference = &form;
        if (mainForm_ == nullptr) {
            mainForm_ = &form;
        }
    }

    TForm* MainForm() const { return mainForm_; }

    // Shows the main form in the state the system asked for at launch, then dispatches events
    // until it closes. Under Qt the process then ends, with the loop's status, at once: nothing
    // after the window is gone may keep it alive.
    void Run();

    // Dispatches the events that are waiting, for tests that drive the widgets.
    void ProcessMessages();

    // Releases the forms, then the toolkit, so that no toolkit work is left for static
    // destructors. Run does this itself once its loop has ended; Initialize may follow again.
    void Finalize();

    struct Impl;

private:
    TForm* mainForm_ = nullptr;
    std::unique_ptr<Impl> impl_;
};

extern TApplication* Application;
