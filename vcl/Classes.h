#pragma once
// The root of the form layer: objects, components with an owner, and the event types the program uses.

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vcl
{

class TObject
{
  public:
    virtual ~TObject() = default;
    // The class's name as the program knows it ("TCheckBox", "TForm1"...).
    virtual const char* ClassName() const { return "TObject"; }
};

// A component belongs to its owner: the owner keeps its components in creation order and destroys
// them (last created first) when it is destroyed. A component destroyed earlier leaves the list.
class TComponent : public TObject
{
  public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    const char* ClassName() const override { return "TComponent"; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    TComponent* Owner() const { return owner_; }

    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<size_t>(index)); }
    TComponent* FindComponent(std::string_view name) const;

  protected:
    // Destroys the owned components now, last created first.
    void DestroyComponents();

  private:
    TComponent* owner_;
    std::string name_;
    std::vector<TComponent*> components_;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Modifier keys and mouse buttons held during a mouse event.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

// A character typed into a control; setting Key to 0 drops it.
using TKeyPressEvent = std::function<void(TObject* Sender, wchar_t& Key)>;

// What happens to a form after its close handler: nothing, hidden, minimised.
enum TCloseAction { caNone, caHide, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// The application's message hook: sees a message taken from the queue before it is dispatched.
using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;

} // namespace vcl
