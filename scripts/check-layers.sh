#!/usr/bin/env bash
# Fails when a source file includes a header from a layer above its own, or a window file holds statement text. The core is built in layers, each
# folder using only the folders on its line; the report renderer uses the core, the windows may use the whole
# core and the renderer, and the shared widgets use nothing of the windows but themselves.
set -euo pipefail
cd "$(dirname "$0")/../src"

declare -A allowed=(
    [core/base]="core/base"
    [core/db]="core/base core/db"
    [core/data]="core/base core/db core/data"
    [core/app]="core/base core/db core/data core/app"
    [core/access]="core/base core/db core/data core/app core/access"
    [core/customers]="core/base core/db core/data core/app core/customers"
    [core/contacts]="core/base core/db core/data core/app core/contacts"
    [core/inventory]="core/base core/db core/data core/app core/inventory"
    [core/workorders]="core/base core/db core/data core/app core/customers core/inventory core/workorders"
    [core/purchasing]="core/base core/db core/data core/app core/inventory core/purchasing"
    [core/reports]="core/base core/db core/data core/app core/workorders core/reports"
    [core/search]="core/base core/db core/data core/app core/search"
    [core/maintenance]="core/base core/db core/data core/app core/maintenance"
    [core/demo]="core/base core/db core/data core/app core/access core/customers core/inventory core/workorders core/purchasing core/demo"
    [gui/widgets]="core/base core/db core/data core/app gui/widgets"
    [myapis]="myapis"
    [report]="core report"
)

status=0
while IFS= read -r file; do
    folder=$(dirname "$file")
    case "$folder" in
        core/*|myapis|report|gui/widgets) ;;
        gui/*) folder=gui ;;
        *) continue ;;
    esac
    if [[ "$folder" == gui ]]; then
        layers="core report gui"
    elif [[ -n "${allowed[$folder]+x}" ]]; then
        layers=${allowed[$folder]}
    else
        echo "$file: the folder $folder has no line in the layer table of scripts/check-layers.sh"
        status=1
        continue
    fi
    while IFS= read -r include; do
        ok=0
        for layer in $layers; do
            [[ "$include" == "$layer"/* ]] && ok=1
        done
        if [[ $ok == 0 ]]; then
            echo "$file includes \"$include\": $folder may use only: $layers"
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find core gui myapis report -name '*.h' -o -name '*.cpp' | sort)

# The windows hold no statement text: every statement lives whole in the core subsystem that runs it, values
# bound. A string literal under src/gui that starts like a statement or a clause of one fails the check;
# comments are not looked at.
statementPattern='"\s*(select\s+(distinct\b|first\b|\*|[a-z_%][a-z0-9_%]*(\.[a-z0-9_*]+)?\s*(\(|,|\bfrom\b|$))|insert\s+into\b|update\s+[a-z_$%]+\s+set\b|delete\s+from\b|where\s|order\s+by\b|group\s+by\b|from\s+[a-z_$%]+[0-9]*(\s+[a-z]+)?\s+(where|join|left|order|rows)\b|execute\s+(procedure|block)\b|merge\s+into\b|update\s+or\s+insert\b)'
while IFS= read -r hit; do
    echo "$hit"
    echo "  ^ statement text in a window file: move the statement into the core subsystem that runs it"
    status=1
done < <(grep -rniP --include='*.cpp' --include='*.h' "$statementPattern" gui | grep -vP '^[^:]+:\d+:\s*//')

if [[ $status == 0 ]]; then echo "Layers: every include is from the file's own layer or one below it; no window holds statement text."; fi
exit $status
