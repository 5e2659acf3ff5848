-- The produced quantity of a production plan item, read once the item is finished ('f').
ALTER TABLE KORVA_PCP.ITEM_TABELA_PCP ADD (QUANTIDADE_PRODUZIDA NUMBER(15,3));
