#!/usr/bin/env bash
# The user manual must read offline: every link and image points into the manual itself or at
# a file that resolves from the page's folder (the screenshots in docs/, one folder up, as they
# are installed too), and every in-page link has its target.
# Usage: manual_test.sh DOCS_DIR   (the folder that holds manual/ and the screenshots)
set -uo pipefail

docs=$1
page=$docs/manual/index.html
[ -f "$page" ] || { echo "FAIL: $page not found"; exit 1; }

failed=0
refs=$(grep -oE '(src|href)="[^"]*"' "$page" "$docs/manual/style.css" | sed -E 's/^[^"]*"//; s/"$//' | sort -u)
while IFS= read -r ref; do
  [ -n "$ref" ] || continue
  case $ref in
    *:* | //*)
      echo "FAIL: outside reference: $ref"
      failed=1
      ;;
    '#'*)
      if ! grep -q "id=\"${ref#\#}\"" "$page"; then
        echo "FAIL: no target for $ref"
        failed=1
      fi
      ;;
    *)
      # Resolved as a browser does, from the page's own folder.
      if [ ! -f "$docs/manual/$ref" ]; then
        echo "FAIL: $ref does not resolve from $docs/manual"
        failed=1
      fi
      ;;
  esac
done <<<"$refs"
if grep -qiE 'url\(|@import' "$docs/manual/style.css"; then
  echo "FAIL: style.css loads other files"
  failed=1
fi
[ $failed -eq 0 ] && echo "ok: $(wc -l <<<"$refs") references in the manual resolve offline"
exit $failed
