// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

// Refuses an index outside an array's bounds. A wrong index is a fault in the
// program, never in the pupil's input, so it stops the program with a message.
[[noreturn]] void refuseIndex(int index, int first, int last);
// Stops the program where an element array is read at an index no one made.
[[noreturn]] void refuseUnmadeElement(const char* array, int index);

// A fixed array addressed by the indices the lesson uses (1-based for most,
// 0-based for a few), refusing every other index.
template <typename T, int First, int Last> class IndexedArray {
public:
    static constexpr int first = First;
    static constexpr int last = Last;

    T& operator()(int index) { return items[slot(index)]; }
    const T& operator()(int index) const { return items[slot(index)]; }

private:
    static std::size_t slot(int index) {
        if (index < First || index > Last)
            refuseIndex(index, First, Last);
        return static_cast<std::size_t>(index - First);
    }
    std::array<T, Last - First + 1> items{};
};

// An array of board elements made once with the window; board.Lbl_D(3) is a
// reference to the element itself. Elements that no one sees at start may
// instead be made at the first use of any one, by the function given, so that they
// do not lengthen every start.
template <typename Widget, int First, int Last> class Elements {
public:
    static constexpr int first = First;
    static constexpr int last = Last;

    // The name is the one the lesson uses, for the message of a fault.
    explicit Elements(const char* arrayName) : name(arrayName) {}
    Elements(const char* arrayName, std::function<void()> makeAtFirstUse)
        : name(arrayName), make(std::move(makeAtFirstUse)) {}

    // The maker fills every index of its arrays at once, before any is read; an
    // index it left out stops the program here rather than at a null widget.
    Widget& operator()(int index) const {
        if (!widgets(index) && make)
            make();
        Widget* widget = widgets(index);
        if (!widget)
            refuseUnmadeElement(name, index);
        return *widget;
    }
    // False only for elements made at first use, until that use.
    bool isMade() const { return widgets(First) != nullptr; }
    void set(int index, Widget* widget) { widgets(index) = widget; }

private:
    const char* name;
    std::function<void()> make;
    IndexedArray<Widget*, First, Last> widgets;
};
