#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace orvanelle::testhost
{
// Drags files onto another program's window the way a file manager does, over the XDND
// protocol: enter and positions, then a drop or a leave, serving the file list as
// "text/uri-list" whenever the target asks for it. Holds its own hidden source window.
// An X error on its connection (a window that went away) is counted, not fatal; errors of
// other connections go to the handler that was installed before.
class XdndSource
{
public:
    explicit XdndSource(Display* display);
    ~XdndSource();
    XdndSource(const XdndSource&) = delete;
    XdndSource& operator=(const XdndSource&) = delete;

    // Enters the XDND-aware window at or below `window` under the root point and moves a
    // little there for about `milliseconds`. False when no aware window is found there.
    bool hover(Window window, int rootX, int rootY, const std::vector<std::string>& files, int milliseconds);
    // Drops where the last hover ended; true once the target reports it finished.
    bool drop();
    void leave();
    // X errors seen on this source's connection so far.
    int errorCount() const;

private:
    void sendMessage(Atom type, long l1, long l2, long l3, long l4);
    void sendPosition(int rootX, int rootY);
    // Handles the target's requests and replies until the time runs out or the finish comes.
    bool serve(int milliseconds, bool untilFinished);
    Atom atom(const char* name) const;

    Display* const display;
    Window source = 0;
    Window target = 0;
    std::string uriList;
};
} // namespace orvanelle::testhost
