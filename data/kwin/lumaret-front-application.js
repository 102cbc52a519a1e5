// Reports each window KWin activates to Lumaret, which picks the touchpad
// edges set for that application. Loaded by Lumaret itself through KWin's
// scripting interface while it runs; it needs no installing in KWin.
// Only the names are sent: the window's desktop file name and its class.

var service = "com.lumaret.Lumaret";
var path = "/com/lumaret/Lumaret/FrontApplication";
var iface = "com.lumaret.FrontApplication";

function text(value) {
    return value === undefined || value === null ? "" : String(value);
}

function report(window) {
    if (!window) {
        callDBus(service, path, iface, "Activated", "", "");
        return;
    }
    callDBus(service, path, iface, "Activated", text(window.desktopFileName),
             text(window.resourceClass));
}

// KWin 5 calls them clients; KWin 6 windows.
var activated = workspace.clientActivated || workspace.windowActivated;
activated.connect(report);
report(workspace.activeClient !== undefined ? workspace.activeClient : workspace.activeWindow);
