#!/usr/bin/env bash
# Starts a CUPS server (there is no service manager here) with a PDF printer, "radu2-pdf", as the
# default printer, so printouts go through Qt, CUPS and a real queue in the tests. The queue
# renders with pdftocairo, so the text of the sheets it writes can be read back. Fails loudly
# where it cannot.
set -euo pipefail
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
# lpstat -r exits 0 either way; only its words tell.
scheduler_running() {
  lpstat -r 2>/dev/null | grep -q "^scheduler is running"
}
if ! scheduler_running; then
  $sudo cupsd || { echo "FAILED: cannot start the CUPS server (cupsd); the printing tests need it." >&2; exit 1; }
  for attempt in $(seq 1 50); do
    scheduler_running && break
    sleep 0.2
  done
fi
if ! scheduler_running; then
  echo "FAILED: the CUPS server does not answer; the printing tests need it." >&2
  exit 1
fi
if ! lpstat -p radu2-pdf >/dev/null 2>&1; then
  $sudo lpadmin -p radu2-pdf -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd \
    -o pdftops-renderer-default=pdftocairo
fi
$sudo lpadmin -d radu2-pdf
echo "CUPS: $(lpstat -d)"
