# Bash completion for daylark-cli: the commands, then the options of the command given,
# place lists and pictures for the options and arguments that name files.
_daylark_cli() {
    local cur prev command
    _init_completion -s || return

    local commands="sun batch table eval places convert picture help"
    command=""
    local i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    case $prev in
        --list)
            _filedir '@(csv|CSV|dlp)'
            return
            ;;
        --sort)
            COMPREPLY=($(compgen -W "name longitude latitude" -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W "csv ics" -- "$cur"))
            return
            ;;
        --lon | --lat | --tz | --date | --place | --quality | --size | --from | --to)
            return
            ;;
    esac

    case $command in
        sun)
            COMPREPLY=($(compgen -W "--lon --lat --place --list --date --tz --twilight --help" -- "$cur"))
            ;;
        batch)
            COMPREPLY=($(compgen -W "--text --twilight --help" -- "$cur"))
            ;;
        table)
            COMPREPLY=($(compgen -W "--list --from --to --twilight --format --help" -- "$cur"))
            ;;
        places)
            COMPREPLY=($(compgen -W "--list --sort --help" -- "$cur"))
            ;;
        convert)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--help" -- "$cur"))
            else
                _filedir '@(csv|CSV|dlp)'
            fi
            ;;
        picture)
            if [[ $cur == -* ]]; then
                COMPREPLY=($(compgen -W "--quality --size --help" -- "$cur"))
            else
                _filedir
            fi
            ;;
        help)
            [[ $cword -eq $((i + 1)) ]] &&
                COMPREPLY=($(compgen -W "${commands% help}" -- "$cur"))
            ;;
    esac
} &&
    complete -F _daylark_cli daylark-cli
