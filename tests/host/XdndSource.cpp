/*
 * Acts as an XDND drag source on a given connection. The constructor installs a process-wide error
 * handler and makes a hidden source window. hover finds the deepest aware window under a root
 * point, claims XdndSelection and sends XdndEnter and XdndPosition messages while serve answers
 * the target's selection requests with the uri list; drop or leave ends the drag. The file-level
 * variables hold the live source's display, its error count and the handler to restore, so only
 * one XdndSource may exist at a time.
 */
#include "tests/host/XdndSource.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

namespace orvanelle::testhost
{
namespace
{
constexpr long protocolVersion = 5;

// One source lives at a time; the handler is process-wide, as Xlib has it.
Display* sourceDisplay = nullptr;
std::atomic<int> sourceErrors{0};
XErrorHandler previousHandler = nullptr;

// Errors on the source's display are counted and swallowed by returning 0; errors on any other
// display go to the earlier handler, or are ignored if there was none.
int countOrPassOn(Display* display, XErrorEvent* error)
{
    if (display == sourceDisplay)
    {
        ++sourceErrors;
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

// The protocol version the target announces; the source speaks the lower of the two.
long targetVersion(Display* display, Window window, Atom aware)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long version = 0;
    // Takes one 32-bit item, which Xlib hands back in a long-sized slot. A missing property or a
    // wrong type, format or count leaves the version at 0.
    if (XGetWindowProperty(display, window, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &remaining, &data) ==
            Success &&
        data != nullptr && format == 32 && count == 1)
        version = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data != nullptr)
        XFree(data);
    return version;
}

bool isAware(Display* display, Window window, Atom aware)
{
    int count = 0;
    Atom* properties = XListProperties(display, window, &count);
    bool found = false;
    for (int i = 0; i < count; ++i)
        found = found || properties[i] == aware;
    if (properties != nullptr)
        XFree(properties);
    return found;
}

// The deepest window under the root point that takes drops, looking down from `window`.
Window findAwareWindow(Display* display, Window window, int rootX, int rootY, Atom aware)
{
    Window found = isAware(display, window, aware) ? window : 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return found;
    // The last child is the topmost.
    for (unsigned int i = count; i-- > 0;)
    {
        XWindowAttributes attributes;
        int x = 0, y = 0;
        Window ignored = 0;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
            continue;
        XTranslateCoordinates(display, children[i], attributes.root, 0, 0, &x, &y, &ignored);
        // Skips children whose root-space rectangle misses the point: a 100x50 child at (10,20)
        // covers x 10 to 109 and y 20 to 69.
        if (rootX < x || rootY < y || rootX >= x + attributes.width || rootY >= y + attributes.height)
            continue;
        if (Window deeper = findAwareWindow(display, children[i], rootX, rootY, aware))
            found = deeper;
        // Only the topmost child holding the point is searched, because it covers the ones below.
        // If nothing under it is aware, the result stays this window or 0.
        break;
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

std::string fileUri(const std::string& path)
{
    static const char* const hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path)
    {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
            uri += static_cast<char>(c);
        else
            uri += {'%', hex[c >> 4], hex[c & 15]};
    }
    return uri;
}
} // namespace

XdndSource::XdndSource(Display* d) : display(d)
{
    sourceDisplay = display;
    sourceErrors = 0;
    previousHandler = XSetErrorHandler(countOrPassOn);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // A 1x1 input-only window off screen that is never mapped; override-redirect keeps window
    // managers from handling it.
    source = XCreateWindow(display, DefaultRootWindow(display), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                           CopyFromParent, CWOverrideRedirect, &attributes);
    XSelectInput(display, source, PropertyChangeMask);
}

XdndSource::~XdndSource()
{
    XDestroyWindow(display, source);
    // Syncing before the handler is restored lets an error caused by the destroy still be counted
    // here.
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    sourceDisplay = nullptr;
}

int XdndSource::errorCount() const
{
    // XSync waits until the server has handled every request sent so far, so the errors they cause
    // are counted before the value is read.
    XSync(display, False);
    return sourceErrors;
}

Atom XdndSource::atom(const char* name) const
{
    return XInternAtom(display, name, False);
}

void XdndSource::sendMessage(Atom type, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    // Every XDND message carries the source window in its first data item.
    event.xclient.data.l[0] = static_cast<long>(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

void XdndSource::sendPosition(int rootX, int rootY)
{
    // x takes the upper 16 bits and y the lower 16, so (300, 200) packs to 0x012C00C8. Copy is the
    // only action offered.
    sendMessage(atom("XdndPosition"), 0, (static_cast<long>(rootX) << 16) | (rootY & 0xffff), CurrentTime,
                static_cast<long>(atom("XdndActionCopy")));
}

bool XdndSource::hover(Window window, int rootX, int rootY, const std::vector<std::string>& files, int milliseconds)
{
    target = findAwareWindow(display, window, rootX, rootY, atom("XdndAware"));
    if (target == 0)
        return false;
    uriList.clear();
    for (const std::string& file : files)
        uriList += fileUri(file) + "\r\n";

    XSetSelectionOwner(display, atom("XdndSelection"), source, CurrentTime);
    const Atom uriType = atom("text/uri-list");
    XChangeProperty(display, source, atom("XdndTypeList"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&uriType), 1);
    const long version = std::min(protocolVersion, targetVersion(display, target, atom("XdndAware")));
    // The version goes in the top byte of the enter flags.
    sendMessage(atom("XdndEnter"), version << 24, static_cast<long>(uriType), None, None);
    // The target asks for the list on the first position and reacts to the next ones.
    const int steps = 6;
    for (int step = 0; step < steps; ++step)
    {
        // x alternates between rootX and rootX + 1, so each position differs from the one before
        // it. With 600 ms, each of the six steps serves for 100 ms.
        sendPosition(rootX + step % 2, rootY);
        serve(milliseconds / steps, false);
    }
    return true;
}

bool XdndSource::drop()
{
    sendMessage(atom("XdndDrop"), 0, CurrentTime, 0, 0);
    return serve(3000, true);
}

void XdndSource::leave()
{
    sendMessage(atom("XdndLeave"), 0, 0, 0, 0);
    serve(200, false);
}

bool XdndSource::serve(int milliseconds, bool untilFinished)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < deadline)
    {
        // Polls with short sleeps rather than blocking, so the deadline is still checked when no
        // event arrives.
        if (XPending(display) == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest)
        {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent reply{};
            reply.xselection.type = SelectionNotify;
            reply.xselection.display = display;
            reply.xselection.requestor = request.requestor;
            reply.xselection.selection = request.selection;
            reply.xselection.target = request.target;
            reply.xselection.time = request.time;
            // None refuses the conversion. It stays None for any target other than text/uri-list
            // and for a requestor that names no property.
            reply.xselection.property = None;
            if (request.target == atom("text/uri-list") && request.property != None)
            {
                XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(uriList.data()),
                                static_cast<int>(uriList.size()));
                reply.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &reply);
            XFlush(display);
        }
        else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished") && untilFinished)
        {
            return true;
        }
    }
    return false;
}
} // namespace orvanelle::testhost
