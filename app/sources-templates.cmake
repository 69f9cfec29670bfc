# Area "templates": the host window owns the templates controller and reaches
# the slide editor with a template or a user transition through it.
list(APPEND WC_APP_LIBS wc_templates)
