/*
 * Builds the recent-files menu. Ids start at 1, so a dismissed menu's 0 matches no file, and the
 * callback maps id j back to paths[j - 1].
 */
#include "editor/RecentFilesMenu.h"

#include "plugin/TranslationState.h"

juce::PopupMenu buildRecentFilesMenu(const juce::StringArray& paths)
{
    juce::PopupMenu menu;
    if (paths.isEmpty())
    {
        menu.addItem(-1, translateText("PluginEditor", "No recent soundfont"), false, false);
        return menu;
    }
    for (int j = 0; j < paths.size(); ++j)
    {
        const juce::File file(paths[j]);
        menu.addItem(j + 1, file.getFileName() + "   (" + file.getParentDirectory().getFullPathName() + ")", true,
                     false);
    }
    return menu;
}
