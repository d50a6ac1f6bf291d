/*
 * Keeps the ownership tree consistent from both ends: construction enrols a component with its
 * owner, and destruction deletes what it owns before leaving that list.
 */
#include "vcl/Classes.h"

#include <algorithm>

namespace vcl
{

TComponent::TComponent(TComponent* owner) : owner_(owner)
{
    if (owner_)
        owner_->components_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) {
        auto& list = owner_->components_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // Cleared before the delete, so the child's destructor does not search the list it was
        // just popped from.
        last->owner_ = nullptr;
        delete last;
    }
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    for (TComponent* c : components_)
        if (c->Name() == name)
            return c;
    return nullptr;
}

} // namespace vcl
