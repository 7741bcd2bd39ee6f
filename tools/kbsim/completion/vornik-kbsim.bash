# bash completion for vornik-kbsim: the three commands, their options, the
# socket and log files, and the verbs of ctl.
_vornik_kbsim() {
    local cur=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD - 1]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "serve mockdev ctl --help" -- "$cur"))
        return
    fi
    case $previous in
    --socket | --log | --from)
        COMPREPLY=($(compgen -f -- "$cur"))
        return
        ;;
    --firmware | --node-mode)
        return
        ;;
    esac
    case ${COMP_WORDS[1]} in
    serve)
        COMPREPLY=($(compgen -W "--socket --log --firmware --relaxed-timing --unplugged
                                 --help" -- "$cur"))
        ;;
    mockdev)
        # After -- comes the command and its own words.
        local word
        for word in "${COMP_WORDS[@]:2:COMP_CWORD-2}"; do
            if [ "$word" = -- ]; then
                COMPREPLY=($(compgen -c -- "$cur"))
                return
            fi
        done
        COMPREPLY=($(compgen -W "--socket --log --firmware --relaxed-timing --unplugged
                                 --from --node-mode -- --help" -- "$cur"))
        ;;
    ctl)
        # The verb is the first word after --socket PATH.
        local words=$COMP_CWORD word
        for word in "${COMP_WORDS[@]:2:COMP_CWORD-2}"; do
            [ "$word" = --socket ] && words=$((words - 2))
        done
        if [ "$words" -eq 2 ]; then
            COMPREPLY=($(compgen -W "--socket plug unplug power-cycle fn-profile effect option brightness
                                     key computer-key state-report toggle input state log
                                     reset" -- "$cur"))
        elif [ "$words" -eq 3 ]; then
            case $previous in
            state-report) COMPREPLY=($(compgen -W "on off" -- "$cur")) ;;
            toggle) COMPREPLY=($(compgen -W "0 1" -- "$cur")) ;;
            fn-profile) COMPREPLY=($(compgen -W "0 1 2 3 4 5" -- "$cur")) ;;
            esac
        fi
        ;;
    esac
}
complete -F _vornik_kbsim vornik-kbsim
