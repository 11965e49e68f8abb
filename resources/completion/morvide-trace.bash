# bash completion for morvide-trace                                    -*- shell-script -*-
# The options are those of "morvide-trace --help"; the completion_test ctest holds the two in step.

_morvide_trace()
{
    local cur prev words cword split
    _init_completion -s || return

    # The pictures morvide-trace reads, as its folders are searched for them.
    local pictures='png|jpg|jpeg|jpe|gif|bmp|tif|tiff|webp|pbm|pgm|ppm|xbm|xpm|ico|tga'
    local formats='svg svgz pdf eps ps dxf geojson gimppath xfig pgm'

    case $prev in
        -f | --format)
            COMPREPLY=($(compgen -W "$formats" -- "$cur"))
            return
            ;;
        --size)
            if [[ $cur =~ ^[0-9]+(\.[0-9]+)?$ ]]; then
                COMPREPLY=($(compgen -W "${cur}in ${cur}mm ${cur}cm ${cur}pt ${cur}px" -- "$cur"))
            else
                COMPREPLY=($(compgen -W '20in 210mm 297mm source' -- "$cur"))
            fi
            return
            ;;
        --colours)
            COMPREPLY=($(compgen -W "$(seq 1 64)" -- "$cur"))
            return
            ;;
        --background)
            COMPREPLY=($(compgen -W 'auto white none' -- "$cur"))
            return
            ;;
        --ink-colour)
            COMPREPLY=($(compgen -W 'black picture' -- "$cur"))
            return
            ;;
        -o)
            _filedir "${formats// /|}"
            return
            ;;
        -d)
            _filedir -d
            return
            ;;
        --files-from | --report)
            _filedir
            return
            ;;
        --clean-noise | --simplify | --smoothing | --threshold | --flatten | --palette | -j | --shard)
            return
            ;;
    esac
    # "--opt=" with an option that takes no value.
    $split && return

    # After "--" every word is a picture, whatever it begins with.
    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} == -- ]]; then
            _filedir "$pictures"
            return
        fi
    done

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--clean-noise --simplify --smoothing --threshold --flatten --invert --colours
            --background --palette --ink-colour --centreline --cut-out --outline --separate --size
            --shape-from-transparency -f --format -o -d -j -r --recursive --files-from -0 --null --shard
            --skip-existing --report -q --quiet --verbose -h --help --version' -- "$cur"))
        return
    fi

    _filedir "$pictures"
} &&
    complete -F _morvide_trace morvide-trace

# ex: filetype=sh
