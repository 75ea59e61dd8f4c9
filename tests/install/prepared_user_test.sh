#!/usr/bin/env bash
# A server prepared with --preparar-servidor: its program user runs the screens' own tests (what
# the program does: reading, writing, numbering, the triggers and procedures behind them), and
# cannot drop or change what the database is made of.
#   prepared_user_test.sh VELMORA TEST_BINARY...
set -euo pipefail
velmora=$1
shift
fail() { echo "FAIL: $*" >&2; exit 1; }
root=(mariadb --no-defaults -uroot --socket="$VELMORA_DB_SOCKET")
user=velmora_t_prepared password='Otra clave, con espacios'
as_user=(mariadb --no-defaults "-u$user" "-p$password" --socket="$VELMORA_DB_SOCKET")
cleanup() {
  for t in "$@"; do "${root[@]}" -e "drop database if exists velmora_t_prep_$(basename "$t")"; done
  "${root[@]}" -e "drop user if exists '$user'@'%'"
}
log=$(mktemp)
trap 'cleanup "$@"; rm -f "$log"' EXIT
cleanup "$@"

for t in "$@"; do
  name=velmora_t_prep_$(basename "$t")
  # The same user for every database: preparing again keeps the user and grants it the new one.
  printf '\n%s\n%s\n' "$password" "$password" |
    "$velmora" --preparar-servidor --socket "$VELMORA_DB_SOCKET" --base-de-datos "$name" --usuario "$user" \
      >"$log" 2>&1 || { cat "$log" >&2; fail "--preparar-servidor for $name"; }
  VELMORA_DB_USER=$user VELMORA_DB_PASSWORD=$password VELMORA_TEST_PREPARED_DATABASE=$name \
    QT_QPA_PLATFORM=offscreen "$t" --gtest_brief=1 || fail "$(basename "$t") as the prepared user"
done

name=velmora_t_prep_$(basename "$1")
for sql in "drop database $name" "drop table $name.facturas" "alter table $name.facturas add x int" \
           "create table $name.x (a int)" "create user otro" "grant select on $name.* to otro"; do
  if "${as_user[@]}" -e "$sql" 2>/dev/null; then fail "the prepared user could: $sql"; fi
done
[ "$("${root[@]}" -N -e "select count(*) from information_schema.schemata where schema_name='$name'")" = 1 ] \
  || fail "$name is gone"
echo "prepared user ok"
