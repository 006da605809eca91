"""The fixtures every case of the suite draws on. Each server a case needs is started for that
case alone, in a private folder under ${TMPDIR:-/tmp}, and stopped when it ends, whatever the
outcome. QUORVANE_BUILD_DIR names the build under test (default build/linux), QUORVANE_PROGRAM
the program's command line where it is not that build's."""

import pytest

from fixtures.accessibility import accessibility_bus  # noqa: F401
from fixtures.beeps import beeps  # noqa: F401
from fixtures.pipewire import PipeWire
from fixtures.program import program  # noqa: F401
from fixtures.pulseaudio import PulseAudio
from fixtures.session import session  # noqa: F401 (a fixture)
from fixtures.settings import gsettings, gtk_settings, xsettings  # noqa: F401
from fixtures.support import private_folder, remove_folder
from fixtures.sway import sway  # noqa: F401
from fixtures.xsession import x_server, x_session  # noqa: F401

SOUND_SERVERS = {"pulseaudio": PulseAudio, "pipewire": PipeWire}


@pytest.fixture(params=list(SOUND_SERVERS))
def sound_server(request, session, monkeypatch):
    """A private sound server with a null sink, once PulseAudio and once PipeWire; the case's
    clients reach it through the environment."""
    folder = private_folder(request.param)
    server = None
    try:
        server = SOUND_SERVERS[request.param](folder)
        server.start()
        for name, value in server.variables().items():
            monkeypatch.setenv(name, value)
        yield server
    finally:
        if server is not None:
            server.stop()
        remove_folder(folder)
