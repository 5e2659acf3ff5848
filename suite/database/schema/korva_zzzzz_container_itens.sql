-- What the container item rules and the remittance import read: a product's description
-- per language, whether its item may load the day's production, and the unit of a note line.
ALTER TABLE KORVA_VEN.PRODUTO_PCP ADD (DESCRICAO VARCHAR2(200));
ALTER TABLE KORVA_VEN.PRODUTO ADD (PERMITE_CARREGAR_PRODUCAO_DIA NUMBER(1));
ALTER TABLE KORVA_VEN.ITEM_SAIDA_PRODUTO ADD (TIPO_UNIDADE_MEDIDA VARCHAR2(1));
