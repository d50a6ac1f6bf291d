#pragma once
// How the forms build their controls: each one named and placed at its designed (96-dpi) bounds, owned
// by a component that destroys it with the window.

#include "vcl/Controls.h"

namespace vcl
{

template <class T>
T* Make(TComponent* owner, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    auto* control = new T(owner, parent); // owned, and destroyed, by the window
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    return control;
}

// A control directly on its form, which owns it.
template <class T> T* Make(TWinControl* form, const char* name, int left, int top, int width, int height)
{
    return Make<T>(form, form, name, left, top, width, height);
}

} // namespace vcl
