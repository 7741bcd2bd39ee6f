// Runs inside KWin (Plasma 5.27 and 6) and tells the keyboard service which
// window has the focus: on every activation, and once for the window that is
// active when the script starts. The service checks what arrives; a service
// that is not running costs KWin one failed bus call.

const service = "org.vornik.Window.VORNIK_5fHid";
const path = "/Foreground/KWin";
const iface = "org.vornik.KWinForeground";
const method = "Activated";
// The service does not believe longer titles; a title cut short still names the window.
const longestTitle = 1024;

// Plasma 5 gives the desktop file name and the resource class as byte arrays.
function text(value) {
    if (typeof value === "string")
        return value;
    if (value instanceof ArrayBuffer)
        return String.fromCharCode.apply(null, new Uint8Array(value));
    return value === undefined || value === null ? "" : String(value);
}

function tell(window) {
    if (!window) {
        callDBus(service, path, iface, method, 0, "", "", "");
        return;
    }
    const pid = typeof window.pid === "number" && window.pid > 0 ? window.pid : 0;
    const title = text(window.caption).substring(0, longestTitle);
    callDBus(service, path, iface, method, pid, text(window.desktopFileName), title,
             text(window.resourceClass));
}

if (workspace.windowActivated !== undefined) {
    workspace.windowActivated.connect(tell); // Plasma 6
    tell(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(tell); // Plasma 5.27
    tell(workspace.activeClient);
}
