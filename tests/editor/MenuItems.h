#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// Looking into popup menus without showing them.

struct MenuItemView
{
    juce::String text;
    bool enabled = false;
    bool ticked = false;
};

// The item with this id, in the menu or any of its submenus.
inline std::optional<MenuItemView> findMenuItem(const juce::PopupMenu& menu, int id)
{
    for (juce::PopupMenu::MenuItemIterator it(menu, true); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.itemID == id && item.subMenu == nullptr && !item.isSeparator)
            return MenuItemView{item.text, item.isEnabled, item.isTicked};
    }
    return std::nullopt;
}

// The menu's own entries in order, one line each: "text >" for a submenu, "-" for a
// separator, "id text" for an item.
inline juce::StringArray describeTopLevel(const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        if (item.isSeparator)
            lines.add("-");
        else if (item.subMenu != nullptr)
            lines.add(item.text + " >");
        else
            lines.add(juce::String(item.itemID) + " " + item.text);
    }
    return lines;
}

// The ids of the entries of the submenu with this text, in order.
inline juce::Array<int> submenuIds(const juce::PopupMenu& menu, const juce::String& title)
{
    juce::Array<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu, false); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text == title)
            for (juce::PopupMenu::MenuItemIterator sub(*it.getItem().subMenu, false); sub.next();)
                ids.add(sub.getItem().isSeparator ? 0 : sub.getItem().itemID);
    return ids;
}
