#!/usr/bin/env bash
# The Debian package made from this build tree: what it declares, that apt could install it here,
# and that the program unpacked from it runs and finds its files where the package puts them.
set -euo pipefail
source=$1 build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$source/scripts/package" --build-dir "$build" --output "$tmp/out" >/dev/null
debs=("$tmp"/out/velmora_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}

depends=$(dpkg-deb -f "$deb" Depends)
for need in libqt6widgets6 libmariadb3 libxlsxwriter qt6-qpa-plugins qt6-translations-l10n \
            fonts-liberation mariadb-client; do
  grep -q "\b$need" <<<"$depends" || fail "Depends lacks $need: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = mariadb-server ] || fail "Recommends: $(dpkg-deb -f "$deb" Recommends)"
# Every declared dependency resolves against this Debian's archive.
apt-get -s -qq -o Debug::NoLocking=1 install "$deb" >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log" >&2; fail "apt cannot install it"; }

dpkg-deb -x "$deb" "$tmp/root"
usr=$tmp/root/usr
for f in bin/velmora share/velmora/reports/imp_factura.fr3 share/velmora/reports/imp_albaran.fr3 \
         share/velmora/schema/01-tables.sql share/velmora/schema/demo.sql share/velmora/dbserver \
         share/icons/hicolor/scalable/apps/velmora.svg share/doc/velmora/declaracion-responsable.txt; do
  [ -s "$usr/$f" ] || fail "the package lacks /usr/$f"
done
desktop=$usr/share/applications/velmora.desktop
grep -qx 'Name=Velmora — Facturación' "$desktop" || fail "desktop entry: $(cat "$desktop")"
grep -qx 'Exec=velmora' "$desktop" && grep -qx 'Icon=velmora' "$desktop" || fail "desktop entry: $(cat "$desktop")"

version=$(env -u DISPLAY -u QT_QPA_PLATFORM "$usr/bin/velmora" --version)
[ "$version" = "Velmora $(sed -n 's/^project(velmora VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")" ] \
  || fail "--version said: $version"
"$usr/bin/velmora" --help | grep -q -- '--preparar-servidor' || fail "--help lacks --preparar-servidor"

# The unpacked program makes a database from the schema it carries, on the test server.
name=velmora_t_package_test
mariadb --no-defaults -uroot --socket="$VELMORA_DB_SOCKET" -e "drop database if exists $name; drop user if exists velmora_t_pkg"
printf '\nclave-Del-programa\nclave-Del-programa\n' |
  "$usr/bin/velmora" --preparar-servidor --socket "$VELMORA_DB_SOCKET" --base-de-datos "$name" \
    --usuario velmora_t_pkg --datos-demo >"$tmp/prepare.log" 2>&1 || { cat "$tmp/prepare.log" >&2; fail "--preparar-servidor"; }
count=$(mariadb --no-defaults -uroot --socket="$VELMORA_DB_SOCKET" -N -e "select count(*) from $name.facturas")
[ "$count" -gt 0 ] || fail "the demo invoices are not there"

# The unpacked program prints a demo invoice to PDF with the templates it carries (the system's
# data folders are kept out of its search, so only the unpacked ones can be found).
read -r company series number < <(mariadb --no-defaults -uroot --socket="$VELMORA_DB_SOCKET" -N -e \
  "select idempresa, serie, id from $name.facturas order by total desc limit 1")
mkdir -p "$tmp/nodata"
XDG_DATA_DIRS=$tmp/nodata XDG_DATA_HOME=$tmp/nodata VELMORA_DB_NAME=$name \
  "$usr/bin/velmora" --imprimir-factura --empresa "$company" --serie "$series" --numero "$number" \
    --pdf "$tmp/factura.pdf" >"$tmp/print.log" 2>&1 || { cat "$tmp/print.log" >&2; fail "--imprimir-factura"; }
grep -qx "$tmp/factura.pdf" "$tmp/print.log" || fail "--imprimir-factura said: $(cat "$tmp/print.log")"
[ "$(head -c 5 "$tmp/factura.pdf")" = "%PDF-" ] || fail "not a PDF"
pdftotext -layout "$tmp/factura.pdf" "$tmp/factura.txt"
customer=$(mariadb --no-defaults -uroot --socket="$VELMORA_DB_SOCKET" -N -e \
  "select nomcliente from $name.facturas where idempresa=$company and serie='$series' and id=$number")
grep -qw -- "$number" "$tmp/factura.txt" && grep -qF -- "$customer" "$tmp/factura.txt" \
  || fail "the PDF of invoice $series/$number of $customer shows: $(head -c 2000 "$tmp/factura.txt")"
mariadb --no-defaults -uroot --socket="$VELMORA_DB_SOCKET" -e "drop database $name; drop user velmora_t_pkg"
echo "package ok: $(basename "$deb")"
