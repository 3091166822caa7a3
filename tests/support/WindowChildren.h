#pragma once

#include <vector>

#include <wx/window.h>

// The direct children of window that are of type T, in creation order.
template <class T>
std::vector<T*> ChildrenOf(const wxWindow* window) {
    std::vector<T*> found;
    for (wxWindow* child : window->GetChildren())
        if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
    return found;
}

// The first of them, or nullptr.
template <class T>
T* FirstChildOf(const wxWindow* window) {
    const std::vector<T*> found = ChildrenOf<T>(window);
    return found.empty() ? nullptr : found.front();
}
