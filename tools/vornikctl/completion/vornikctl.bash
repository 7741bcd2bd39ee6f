# bash completion for vornikctl: its verbs, the windows on the session bus
# for the verbs that address one, the profile slots and diagnose's file.
_vornikctl() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "find post send broadcast windows status diagnose switch
                                 apply upload-lighting --help" -- "$cur"))
        return
    fi
    case ${COMP_WORDS[1]} in
    find | post | send)
        # Only the title is a word of its own; the numbers are the user's.
        [ "$COMP_CWORD" -eq 2 ] &&
            COMPREPLY=($(compgen -W "$(vornikctl windows 2>/dev/null)" -- "$cur"))
        ;;
    diagnose)
        [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -f -- "$cur"))
        ;;
    switch | upload-lighting)
        [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "0 1 2 3 4 5" -- "$cur"))
        ;;
    esac
}
complete -F _vornikctl vornikctl
