#!/bin/sh
# Keeps the folders' arrows pointing one way (docs/architecture.md) and the SQL in the store.
# Prints every offending line and exits 1 when any rule is broken.
set -eu
cd "$(dirname "$0")/.."
status=0

# Lines of the sources in the given folders (no sub-folders with --flat) that include one of our
# folders and do not match the allowed pattern.
project_includes() {
    depth=""
    if [ "$1" = "--flat" ]; then
        depth="-maxdepth 1"
        shift
    fi
    allowed=$1
    shift
    # shellcheck disable=SC2086
    find "$@" $depth \( -name '*.h' -o -name '*.cpp' \) -type f -print0 |
        xargs -0 -r grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(base|pricing|store|documents|mockups|support|app)/' |
        grep -vE "#[[:space:]]*include[[:space:]]*\"($allowed)" || true
}

rule() {
    message=$1
    shift
    offenders=$(project_includes "$@")
    if [ -n "$offenders" ]; then
        echo "$message:"
        echo "$offenders"
        status=1
    fi
}

screens='orders|proposals|customers|prices|settings|export|reports'
below_app='base/|pricing/|store/|documents/|mockups/|support/'

# Core modules never include Widgets: only app/ may.
widget_offenders=$(grep -rlE '#include <(QtWidgets/|Q(Widget|Dialog|MainWindow|Application|PushButton|Label|LineEdit)\b)' \
    base store pricing documents support mockups --include='*.h' --include='*.cpp' || true)
if [ -n "$widget_offenders" ]; then
    echo "Widgets included outside app/:"
    echo "$widget_offenders"
    status=1
fi

# The layers below app/, each using only the ones under it; nothing outside app/ includes "app/".
rule "base/ includes another folder of the project" 'base/' base
rule "pricing/ includes another folder of the project" 'pricing/' pricing
rule "store/ includes more than base/ and pricing/" 'base/|pricing/|store/' store
rule "store/sql/ includes more than base/" 'base/|store/sql/' store/sql
rule "documents/ includes app/ or a layer beside it" 'base/|pricing/|store/|documents/' documents
rule "mockups/ includes app/ or a layer beside it" 'base/|store/|mockups/' mockups
rule "support/ includes app/ or a layer beside it" 'base/|store/|support/' support

# app/: shared widgets know no screen; the rooms above them reach only what is below them.
rule "app/widgets includes another app/ folder" "$below_app|app/widgets/" app/widgets
rule "app/mockup_windows includes more of app/ than the shared widgets" \
    "$below_app|app/widgets/|app/mockup_windows/" app/mockup_windows
rule "app/documents includes more of app/ than the shared widgets" "$below_app|app/widgets/|app/documents/" \
    app/documents
rule "app/editor includes a screen, the shell or the main window" \
    "$below_app|app/widgets/|app/documents/|app/mockup_windows/|app/editor/|app/main_window_interface\\.h" \
    app/editor
for screen in orders proposals customers prices settings export reports; do
    if [ -d "app/$screen" ]; then
        rule "app/$screen includes another screen, the shell or the main window (app/app.h)" \
            "$below_app|app/widgets/|app/documents/|app/mockup_windows/|app/editor/|app/$screen/|app/main_window_interface\\.h" \
            "app/$screen"
    fi
done
rule "app/shell includes a screen (only the main window holds the screens)" \
    "$below_app|app/widgets/|app/shell/|app/[a-z_]+\\.h" app/shell
rule "the main window includes the shell" --flat \
    "$below_app|app/widgets/|app/documents/|app/mockup_windows/|app/editor/|app/($screens)/|app/[a-z_]+\\.h" \
    app

# The store owns every statement: screens and the mockup code ask it for rows and never open a
# connection or hold SQL text of their own.
sql_offenders=$(grep -rnE 'SQLite::|SQLiteCpp|database::(connect|execute|query_rows|bind_values?|row_from_statement)\b|"[^"]*\b(SELECT|INSERT INTO|UPDATE [A-Za-z_]+ SET|DELETE FROM|CREATE (TABLE|INDEX|TRIGGER)|DROP (TABLE|INDEX)|PRAGMA)\b' \
    app mockups --include='*.h' --include='*.cpp' || true)
if [ -n "$sql_offenders" ]; then
    echo "SQL outside store/:"
    echo "$sql_offenders"
    status=1
fi

exit $status
