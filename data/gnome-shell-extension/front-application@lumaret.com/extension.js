// Tells Lumaret which application has the focus: at each focus change, and
// whenever Lumaret appears on the session bus, it calls Lumaret's service
// with the focused window's application id (its desktop entry) and window
// class. Nothing is sent while Lumaret is not running.
/* exported init */

const { Gio, GLib, Shell } = imports.gi;

const SERVICE = 'com.lumaret.Lumaret';
const OBJECT_PATH = '/com/lumaret/Lumaret/FrontApplication';
const INTERFACE = 'com.lumaret.FrontApplication';
// Lumaret refuses longer names.
const MAXIMUM_LENGTH = 255;
const CALL_TIMEOUT_MS = 1000;

function bounded(text) {
    return typeof text === 'string' && text.length <= MAXIMUM_LENGTH ? text : '';
}

class FrontApplicationReporter {
    enable() {
        this._lumaretRuns = false;
        this._focusHandler = global.display.connect('notify::focus-window', () => this._report());
        this._nameWatch = Gio.bus_watch_name(Gio.BusType.SESSION, SERVICE,
            Gio.BusNameWatcherFlags.NONE,
            () => {
                this._lumaretRuns = true;
                this._report();
            },
            () => {
                this._lumaretRuns = false;
            });
    }

    disable() {
        global.display.disconnect(this._focusHandler);
        Gio.bus_unwatch_name(this._nameWatch);
        this._focusHandler = 0;
        this._nameWatch = 0;
    }

    _report() {
        if (!this._lumaretRuns)
            return;
        const window = global.display.focus_window;
        let applicationId = '';
        let windowClass = '';
        if (window) {
            const app = Shell.WindowTracker.get_default().get_window_app(window);
            const id = app ? app.get_id() : null;
            // Windows of no known application get made-up ids ("window:12").
            if (id && !id.startsWith('window:'))
                applicationId = id;
            windowClass = window.get_wm_class() || '';
        }
        Gio.DBus.session.call(SERVICE, OBJECT_PATH, INTERFACE, 'Activated',
            new GLib.Variant('(ss)', [bounded(applicationId), bounded(windowClass)]),
            null, Gio.DBusCallFlags.NO_AUTO_START, CALL_TIMEOUT_MS, null, null);
    }
}

function init() {
    return new FrontApplicationReporter();
}
