# Area "showgen": the host window owns the show-template and empty-template
# controllers of the slideshow wizards.
list(APPEND WC_APP_LIBS wc_wizards)
