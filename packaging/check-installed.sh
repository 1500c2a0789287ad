#!/bin/sh
# Run inside a fresh Debian 12 tree where the .deb and xvfb, xauth, x11-apps were installed with
# apt: the installed game headless, then started from its desktop entry under Xvfb, with the
# game's own screenshot of its last frame and a capture of the X screen (/tmp/root.xwd).
set -e
D=$(mktemp -d)
export HOME="$D" XDG_CONFIG_HOME="$D/config"
# A desktop session's PATH (Debian's /etc/profile for a user): the game is in /usr/games.
export PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
echo "== installed at: $(command -v kubrelo)"
kubrelo --headless --frames 120 --data-dir "$D" --dump /tmp/dump.json --screenshot /tmp/headless.png
echo "== headless run: ok"
EXEC=$(sed -n 's/^Exec=//p' /usr/share/applications/kubrelo.desktop)
echo "== desktop entry Exec: $EXEC"
xvfb-run -a -s "-screen 0 1080x1920x24" sh -c "$EXEC --frames 240 --screenshot /tmp/window.png & sleep 2.5; xwd -root -silent > /tmp/root.xwd; wait"
echo "== window run: ok"
# A player's run (no --frames), ended as the desktop ends it: its window's place is kept.
xvfb-run -a -s "-screen 0 1080x1920x24" sh -c "$EXEC & sleep 2.5; kill -TERM \$!; wait"
echo "== window kept: $(cat "$XDG_CONFIG_HOME/kubrelo/window.json" | tr -d ' \n')"
env -u DISPLAY kubrelo --frames 5 && exit 1 || echo "== without a display: exit status $?"
kubrelo --version
ls -la /tmp/headless.png /tmp/window.png /tmp/root.xwd
