// Tells the keyboard service which window has the focus (GNOME 45 and later):
// the shell's own bus connection offers it at /org/vornik/Foreground, as a
// method to ask and a signal on every change. The older shells' twin of this
// file is foreground-legacy@vornik.org; keep the two alike.
import GLib from 'gi://GLib';
import Gio from 'gi://Gio';
import Shell from 'gi://Shell';

import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

const OBJECT_PATH = '/org/vornik/Foreground';
const FOCUS = '(isss)';
// The service does not believe longer titles; a title cut short still names the window.
const LONGEST_TITLE = 1024;
const INTERFACE = `<node>
  <interface name="org.vornik.ShellForeground">
    <method name="GetFocus">
      <arg name="pid" type="i" direction="out"/>
      <arg name="appId" type="s" direction="out"/>
      <arg name="title" type="s" direction="out"/>
      <arg name="wmClass" type="s" direction="out"/>
    </method>
    <signal name="FocusChanged">
      <arg name="pid" type="i"/>
      <arg name="appId" type="s"/>
      <arg name="title" type="s"/>
      <arg name="wmClass" type="s"/>
    </signal>
  </interface>
</node>`;

// pid (0 when unknown), app id (the desktop file id without ".desktop"),
// title and WM class; all empty when nothing has the focus.
function focusOf(window) {
    if (!window)
        return [0, '', '', ''];
    let appId = '';
    const app = Shell.WindowTracker.get_default().get_window_app(window);
    if (app && !app.is_window_backed())
        appId = app.get_id() ?? '';
    if (!appId)
        appId = window.get_gtk_application_id() ?? window.get_sandboxed_app_id() ?? '';
    const pid = window.get_pid();
    const title = (window.get_title() ?? '').substring(0, LONGEST_TITLE);
    return [pid > 0 ? pid : 0, appId.replace(/\.desktop$/, ''), title, window.get_wm_class() ?? ''];
}

export default class ForegroundExtension extends Extension {
    enable() {
        this._exported = Gio.DBusExportedObject.wrapJSObject(INTERFACE, {
            GetFocus: () => focusOf(global.display.focus_window),
        });
        this._exported.export(Gio.DBus.session, OBJECT_PATH);
        const tellFocus = () => this._exported.emit_signal('FocusChanged',
            new GLib.Variant(FOCUS, focusOf(global.display.focus_window)));
        this._focusHandler = global.display.connect('notify::focus-window', tellFocus);
        // The shell takes its bus name well before it enables extensions, so a
        // service that asked in between was told we are missing: we are here now.
        tellFocus();
    }

    disable() {
        global.display.disconnect(this._focusHandler);
        this._focusHandler = null;
        this._exported.unexport();
        this._exported = null;
    }
}
