# Area "editor": the host window registers the slide editor as the editor of
# templates, user transitions and the selected slide.
list(APPEND WC_APP_LIBS wc_editor)
